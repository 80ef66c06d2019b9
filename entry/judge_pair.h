// One item of a batch, judged as hcapair judges the two-record file of its
// pair, without touching the table: the judgement, the console text, the
// row and, when asked, the JSON Lines record. Runs on any worker thread with
// that worker's own Judgement; the table and the console belong to the
// thread that writes results in order.
#pragma once

#include "entry/pair_item.h"
#include "judge/judge.h"

namespace hcapair {

struct JudgeWants {
  bool console = false;   // hcapair's console text
  bool json = false;      // the JSON Lines record
  bool clusters = false;  // the clusters record of a judged pair
  // How the program reads a file as FASTA ("read it as FASTA with --format
  // fasta"), for the warnings on letters that FASTA keeps; empty for a
  // program that cannot.
  const char* fasta_hint = "";
  // Each plain pair of a run also leaves its two ids (RunResults::ids), for
  // a program that reads them back.
  bool run_ids = false;
};

// Judges `item` (when a pair was read) into `scratch`, the calling thread's
// own, and fills its status, console, row, message, json and warnings.
void judge_pair_item(PairItem& item, JudgeWants wants, Judgement& scratch);

}  // namespace hcapair
