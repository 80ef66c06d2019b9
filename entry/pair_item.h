// One pair of one input on its way through a batch: where it came from, the
// pair its reader made, what the judge made of it, and the bytes a program
// writes for it. The pipeline carries these; a file of one pair and a file
// of a thousand take the same path.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pairs/pairs.h"
#include "report/console.h"

namespace hcapair {

struct PairItem;

// A later pair of a run, as the judge left it: the lengths of its row, its
// name and its JSON Lines record in the run's bytes, or, for one that is not
// judged plainly (not judged, with warnings or console text), its item.
struct RunPiece {
  std::size_t row = 0, name = 0, json = 0;
  std::size_t odd = 0;  // 1 + its place in RunResults::odd; 0 for none
};

// What the pairs of a run after its first were judged to, in order: the
// bytes each writes, one after another, so that the writing thread copies
// them without touching a PairItem a pair.
struct RunResults {
  std::string rows, json;
  std::string names;  // each ended by a NUL, as HeldRows::names

  // With JudgeWants::run_ids, each plain pair's two ids, each ended by a NUL.
  std::string ids;
  // What a program's own judging adds for its writer after judge_pair_item,
  // on the same thread (hcaplot matrix: each plain pair's cell, its kind and
  // value).
  std::vector<double> figures;
  std::vector<RunPiece> pieces;
  std::vector<PairItem> odd;  // its first odd_count are in use
  std::size_t odd_count = 0;
  std::unique_ptr<PairItem> work;  // the judge's scratch, kept with the slot
  bool last = false;               // the run ends its file
};

struct PairItem {
  std::string path;  // the input file as given; "-" for standard input
  // The row's first cell and the name messages give: the path for a file of
  // one pair, else "PATH#N A/B" (N the pair's number, A and B its ids) or
  // "PATH#N" for a pair whose ids were not read.
  std::string name;
  // The name is one of several pairs' ("PATH#N ..."): its file holds more
  // than one. Every front end asks this, never whether name and path differ.
  bool several = false;
  // judged or stopped once judged; before that, path_unfit, not_opened or
  // malformed say why nothing will be judged, and `read` is set.
  FileStatus status = FileStatus::not_opened;
  bool opened = false;  // the file was opened (hcapair would open the table)
  bool read = false;    // a pair was read: the judge takes it
  bool last = true;     // the last item of its file
  // Its file is read no further: it did not open, or its reading stopped
  // here (it holds no pair, is in no format read, is cut short or damaged).
  bool ends_reading = false;
  bool detected = false;  // its file's format was detected, not forced
  Pair pair;              // the pair read, or for a fault its number
  // What a program writes, filled by judge_pair_item:
  std::string console;   // hcapair's console for the pair (only when asked)
  std::string row;       // the results row, line feed included; empty unless
                         // judged
  std::string message;   // why the pair was not judged, no line feed; empty
                         // when judged
  std::string reason;    // why the file did not open, in the system's words,
                         // for a program's messages; empty when it opened
                         // or the system gave none
  std::string json;      // its JSON Lines record, line feed included (only
                         // when asked)
  std::string clusters;  // its clusters record, line feed included (only
                         // when asked, and only for a judged pair)
  // What the judge read otherwise than the file's writer most likely meant
  // (report/warnings.h), one finding a line, without line feeds; empty when
  // nothing was judged or nothing is amiss. A row is written all the same.
  std::vector<std::string> warnings;
  // A run (InputPairs::run_pairs): the pairs of the alignment after `pair`
  // handed out in this item too, `run` of them, walked as PairChoice::all
  // says when `run_all`; `pair` is then never its file's last.
  std::size_t run = 0;
  bool run_all = false;
  RunResults results;  // filled by judge_pair_item when `run` is not 0
};

}  // namespace hcapair
