// The items of a batch's inputs, read on the calling thread: each path
// opened in turn, its bytes decompressed when gzip, its format detected and
// its pairs read one at a time, so that a file of a thousand pairs never
// waits whole in memory. The workers only judge what this hands them. How a
// path is opened is the program's: a file (input_files.h), or bytes the
// page or the module already hold.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "entry/pair_item.h"
#include "pairs/pairs.h"

namespace hcapair {

struct InputPairsState;  // the open input and its reader

// An input as its program opened it.
struct OpenedInput {
  ByteSource raw;          // its bytes as stored
  bool text_mode = false;  // the text-mode rules apply, after decompression
  std::string failure;     // when it did not open: the system's reason, if
                           // any
};

// The pairs of each file that are handed out, by the number its rows give
// them ("PATH#N A/B"), from `first` through `last` (both counted from 1).
// The pairs before `first` are read past without being made or judged, and
// reading stops after `last`, so that a file of many pairs can be judged in
// pieces whose rows, put together in order, are the whole file's.
struct PairRange {
  long first = 0;  // 0: every pair
  long last = 0;
};

// Pairs in a run, for a program that judges on several threads: enough
// that the item's share of each pair is small, few enough that the threads
// share the last items of a batch evenly.
constexpr std::size_t pairs_in_a_run = 16;

struct InputPairs {
  InputPairs();
  ~InputPairs();
  InputPairs(const InputPairs&) = delete;
  InputPairs& operator=(const InputPairs&) = delete;
  PairOptions options;  // format, the pairs of a multiple alignment
  PairRange range;      // the pairs of each file handed out
  // Whether names become table rows, where a tab or line break in a path
  // would split the row; a picture has no row, so any path will do.
  bool names_are_rows = true;
  // Most pairs of an alignment read whole handed out as one item, a run
  // (PairItem::run), when its pairs are deferred: the thread that judges
  // the run makes its pairs, and the reading thread's share of each pair is
  // nothing. 0 or 1: one pair an item.
  std::size_t run_pairs = 0;
  // Stores the next input path; false when there are no more.
  std::function<bool(std::string& path)> next_path;
  // Opens the input `path` names; false when it cannot be opened. What it
  // opens stays valid until close is called, which is before the next open.
  std::function<bool(const std::string& path, OpenedInput& opened)> open;
  std::function<void()> close;  // may be empty
  std::unique_ptr<InputPairsState> state;
};

// The name a pair's row takes in a file of several pairs: "PATH#N A/B", with
// " round R" after it for a search in rounds (PSI-BLAST, jackhmmer), or
// "PATH#N" when the ids are not known (ids hold no tab, line break or NUL).
std::string pair_row_name(const std::string& path, const Pair& pair,
                          bool ids_known);
// The same, made in `name`, whose storage serves one pair after another.
void make_pair_row_name(std::string& name, const std::string& path,
                        const Pair& pair, bool ids_known);

// Sets inputs.next_path to give `path`, once: a program that reads one file.
void give_one_path(InputPairs& inputs, std::string path);

// Fills `item` with the next pair of the inputs, or with a path or file that
// gives none (not opened, malformed, in no format read); false when every
// input has been read. With a range, only its pairs are handed out, and
// what ends a file's reading before the range is over (a file that does not
// open, is in no format read, is cut short or damaged) all the same; a file
// read to its end with no pair in the range gives an item saying so
// (pair_range_past_message), malformed.
bool next_input_pair(InputPairs& inputs, PairItem& item);

// "pair range 20-30 is past the file's 12 pairs".
std::string pair_range_past_message(const PairRange& range, long pairs);

// Reads every item of the inputs and keeps the `number`th (from 1) in
// `chosen`; returns how many there were. When fewer than `number`, `chosen`
// is the item that stopped the file's reading without a pair (it did not
// open, is in no format read, is cut short), or else is left as it was. A
// program that shows one pair says which of how many it is.
long take_numbered_pair(InputPairs& inputs, long number, PairItem& chosen);

// True, with `message` set ("truncated gzip stream"), when the gzip stream
// of the file opened last is damaged, read to its end first when its pairs
// were not all taken: for a program that draws from a file's first pairs and
// must not draw from a file cut short.
bool input_damaged(InputPairs& inputs, std::string& message);

}  // namespace hcapair
