// The results table: one tab-separated row per run appended to results.txt
// in the working directory, below a header row written once when the table
// is created. Owns the row's bytes; platform/platform.h owns how they reach
// the disk.
#pragma once

#include <string>

#include "judge/judge.h"

namespace hcapair {

extern const char results_file_name[];  // "results.txt"
// Header row, line feed included. The 0xB4 byte is the acute accent of the
// Latin-1 code page, kept as one byte for tables read by older tools.
extern const char results_header[];

// Whether `path` can be a row's first cell: a tab or line break in it would
// split the row and shift every later reader's columns.
bool path_fits_row(const char* path);

// Appends the data row for the alignment at `path`, line feed included.
// `judgement` must not have stopped.
void append_results_row(std::string& out, const char* path,
                        const Judgement& judgement);

inline std::string format_results_row(const char* path,
                                      const Judgement& judgement) {
  std::string row;
  append_results_row(row, path, judgement);
  return row;
}

}  // namespace hcapair
