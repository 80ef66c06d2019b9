// One way in for every front end: the bytes of a file in (a path, through
// batch/input_files.h's open_path), and out a result for each of its pairs,
// read, named and judged as hcabatch judges it: its name, whether its file
// holds several pairs, its status, row, JSON Lines record, warnings, the
// tool's figures and, where asked, its picture. hcabatch, hcaplot, the
// module and the page all take their pairs from here or, on several
// threads, from the same two functions it calls (next_input_pair and
// judge_pair_item). No I/O: the bytes are the caller's.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "entry/input_pairs.h"
#include "entry/judge_pair.h"
#include "entry/pair_item.h"
#include "judge/judge.h"
#include "plot/pair_picture.h"

namespace hcapair {

struct EntryOptions {
  PairOptions reading;  // format, the pairs of a multiple alignment
  PairRange range;      // the pairs handed out; every one by default
  JudgeWants wants;     // what each result carries beside its row
  bool judge = true;    // false: pairs read and named only, never judged
  // Whether names become table rows (InputPairs::names_are_rows).
  bool names_are_rows = true;
  // The name that stands for the path in the results' names ("NAME" or
  // "NAME#N A/B"); empty for the path itself.
  std::string name;
};

// One input's pairs on their way out, one at a time. Opaque but for
// `inputs`, which a caller may set further before the first result.
struct Entry {
  InputPairs inputs;
  EntryOptions options;
  std::string_view bytes;   // the bytes given to open_bytes
  std::string_view unread;  // what of them the reader has not taken
  bool readable = false;    // bytes were given: the input opens
  std::unique_ptr<Judgement> judgement;  // kept: two records of 2,800 bytes
};

// The result of a pair: a PairItem, filled as judge_pair_item fills it, the
// tool's figures in `pair.figures`.
using PairResult = PairItem;

// Starts `entry` on `bytes` (which must outlive it), named `path`; null
// `bytes` for an input that could not be read, whose one result is then
// not_opened. Sets entry.inputs from `options`.
void open_bytes(Entry& entry, const char* bytes, std::size_t size,
                std::string path, EntryOptions options);

// Sets entry.inputs from `options` to hand `path` out once, to be opened by
// entry.inputs.open (the caller's): the common half of open_bytes and
// open_path.
void start_entry(Entry& entry, std::string path, EntryOptions options);

// The next pair's result; false when the input has given them all.
bool next_result(Entry& entry, PairResult& result);

// Reads every pair and judges the `number`th (from 1) into `result`, with
// its console text; returns how many the input holds (`result` is left as
// it was when fewer than `number`). When `picture` is not null and the
// pair was judged whole, draws it at `block_width` (1 to max_stored_length;
// else nothing is drawn), titled as the `number`th of that many.
long numbered_result(Entry& entry, long number, PairResult& result,
                     int block_width = 0, PairPicture* picture = nullptr);

}  // namespace hcapair
