// The items of a batch's inputs, read on the calling thread: each path
// opened in turn, its format detected and its pairs read one at a time, so
// that a file of a thousand pairs never waits whole in memory. The workers
// only judge what this hands them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "batch/pair_item.h"
#include "pairs/pairs.h"

namespace hcapair {

struct InputPairsState;  // the open file and its reader

struct InputPairs {
  InputPairs();
  ~InputPairs();
  InputPairs(const InputPairs&) = delete;
  InputPairs& operator=(const InputPairs&) = delete;
  PairOptions options;  // format, the pairs of a multiple alignment
  // Whether names become table rows, where a tab or line break in a path
  // would split the row; a picture has no row, so any path will do.
  bool names_are_rows = true;
  // Stores the next input path; false when there are no more.
  std::function<bool(std::string& path)> next_path;
  // Instead of next_path, for inputs already in memory: stores the next
  // input's name (used as its path) and bytes, which must stay valid until
  // the next call; false when there are no more.
  std::function<bool(std::string& name, std::string_view& bytes)> next_bytes;
  std::unique_ptr<InputPairsState> state;
};

// Fills `item` with the next pair of the inputs, or with a path or file that
// gives none (not opened, malformed, in no format read); false when every
// input has been read.
bool next_input_pair(InputPairs& inputs, PairItem& item);

// The name a pair's row takes in a file of several pairs: "PATH#N A/B", or
// "PATH#N" when the ids are not known (ids hold no tab or line break).
std::string pair_row_name(const std::string& path, const Pair& pair,
                          bool ids_known);

}  // namespace hcapair
