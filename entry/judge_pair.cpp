/*
 * Turns a pair that was read into the text written for it: row, console text, JSON record,
 * clusters and warnings. An item's first pair is made if it was deferred and judged into the item
 * itself; the later pairs of a run are then walked from it, judged one by one in a scratch item
 * and packed into item.results. Both go through judge_made_item, which also writes the output for
 * pairs that could not be read. One Judgement serves them all, each pair that was read overwriting
 * the one before.
 */
#include "entry/judge_pair.h"

#include "entry/input_pairs.h"
#include "pairs/fast.h"
#include "report/clusters_json.h"
#include "report/console.h"
#include "report/jsonl.h"
#include "report/results_table.h"
#include "report/warnings.h"

namespace hcapair {

namespace {

// Judges `item`, its pair made.
void judge_made_item(PairItem& item, JudgeWants wants, Judgement& scratch) {
  // Stays null for a pair that was not read, so its record carries no judgement.
  const Judgement* judged = nullptr;
  if (item.read) {
    item.message.clear();
    judge_pair(item.pair, scratch);
    judged = &scratch;
    if (!item.pair.reading_note.empty())
      item.warnings.push_back(item.pair.reading_note);
    find_warnings(scratch, item.pair.text, wants.fasta_hint, item.warnings);
    if (scratch.stop == Stop::none) {
      item.status = FileStatus::judged;
      append_results_row(item.row, item.name.c_str(), scratch);
      if (wants.clusters)
        append_clusters_line(item.clusters, item.name, item.pair, scratch);
    } else {
      item.status = FileStatus::stopped;
      // The row stays empty here, while the console text and the JSON record are still written.
      item.message = stop_message(scratch);
    }
    if (wants.console) append_console_text(item.console, scratch);
  } else if (wants.console) {
    item.console = item.message;
    item.console += '\n';
  }
  // Comes last because the record takes the status, message and warnings settled above.
  if (wants.json) {
    JsonRecord record;
    record.name = item.name;
    record.path = item.path;
    record.status = file_status_name(item.status);
    record.message = item.message;
    record.pair = item.opened ? &item.pair : nullptr;
    record.judged = judged;
    record.warnings = &item.warnings;
    append_json_line(item.json, record);
  }
}

// A pair that could not be made: the malformed pair next_input_pair would
// have handed out, named without its ids.
void make_failed(PairItem& item, const Fault& fault) {
  item.read = false;
  item.status = FileStatus::malformed;
  item.message = fault_text(fault) +
                 detected_format_note(item.pair.format, item.detected, fault);
  if (item.several)  // "PATH#N", without the ids
    make_pair_row_name(item.name, item.path, item.pair, false);
}

// The message is left alone: an item that was not read brings its reason from the reader, and
// judge_made_item copies it to the console and the record.
void clear_outputs(PairItem& item) {
  item.console.clear();
  item.row.clear();
  item.json.clear();
  item.clusters.clear();
  item.warnings.clear();
}

// Makes and judges the pairs of a run after its first, leaving what each
// writes in item.results.
void judge_later_pairs(PairItem& item, JudgeWants wants, Judgement& scratch) {
  RunResults& run = item.results;
  run.rows.clear();
  run.names.clear();
  run.json.clear();
  run.ids.clear();
  run.pieces.clear();
  // Only the count goes back to zero; the items in `odd` stay, and their storage serves the next
  // run.
  run.odd_count = 0;
  if (!run.work) run.work = std::make_unique<PairItem>();
  PairItem& later = *run.work;
  later.path = item.path;
  later.detected = item.detected;
  later.opened = true;
  later.last = false;
  PairWalk walk = start_pair_walk(item.pair, item.run_all);
  for (std::size_t k = 0; k < item.run; ++k) {
    clear_outputs(later);
    later.message.clear();
    later.reason.clear();
    Fault fault;
    later.read = walk_to_next_pair(walk, later.pair, fault);
    later.several = true;  // a run's later pairs are never their file's only
    if (later.read) {
      later.status = FileStatus::judged;
      make_pair_row_name(later.name, later.path, later.pair, true);
    } else {
      make_failed(later, fault);
    }
    judge_made_item(later, wants, scratch);
    RunPiece piece;
    // A piece holds only three lengths, so a pair with warnings, console text or clusters, or one
    // not judged, is kept as a whole item instead.
    if (later.status == FileStatus::judged && later.warnings.empty() &&
        later.console.empty() && later.clusters.empty()) {
      piece.row = later.row.size();
      // The length leaves out the NUL added below: after "f#2 A/B", 7 bytes, the next name starts
      // at offset 8.
      piece.name = later.name.size();
      piece.json = later.json.size();
      run.rows += later.row;
      run.names += later.name;
      run.names += '\0';
      run.json += later.json;
      if (wants.run_ids) {
        run.ids += later.pair.a.id;
        run.ids += '\0';
        run.ids += later.pair.b.id;
        run.ids += '\0';
      }
    } else {
      if (run.odd.size() == run.odd_count) run.odd.emplace_back();
      // The slot may still hold a pair of an earlier run, so the fields below are set even where
      // the value is empty or false.
      PairItem& odd = run.odd[run.odd_count++];
      odd.path = later.path;
      odd.name = later.name;
      odd.several = true;
      odd.status = later.status;
      odd.opened = true;
      odd.read = later.read;
      odd.last = false;
      odd.ends_reading = false;
      odd.console = later.console;
      odd.row = later.row;
      odd.message = later.message;
      odd.reason.clear();
      odd.json = later.json;
      odd.clusters = later.clusters;
      odd.detected = later.detected;
      odd.warnings = later.warnings;
      odd.pair = later.pair;  // what a program may ask of an odd pair
      odd.run = 0;
      // Taken after the increment: the item at index 0 gives 1, which leaves 0 to mean none.
      piece.odd = run.odd_count;
    }
    run.pieces.push_back(piece);
  }
}

}  // namespace

void judge_pair_item(PairItem& item, JudgeWants wants, Judgement& scratch) {
  clear_outputs(item);
  // A deferred pair is made here, on the judging thread.
  Fault fault;
  // On failure make_failed clears `read`, so judge_made_item skips the judge and only reports the
  // message.
  if (item.read && !make_deferred_rows(item.pair, fault))
    make_failed(item, fault);
  judge_made_item(item, wants, scratch);
  // Must follow the first pair's outputs, since it judges into the same scratch; afterwards
  // `scratch` may describe a later pair, not item.pair.
  if (item.run > 0) judge_later_pairs(item, wants, scratch);
}

}  // namespace hcapair
