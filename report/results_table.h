// The results table: one tab-separated row per run appended to results.txt
// in the working directory, below a header row written once when the table
// is created. Owns the row's bytes; table_file.h owns how they reach the disk.
#pragma once

#include <string>

#include "alignment/reader.h"
#include "stats/pair_scores.h"
#include "stats/significance.h"

namespace hcapair {

extern const char results_file_name[];  // "results.txt"
// Header row, line feed included. The 0xB4 byte is the acute accent of the
// Latin-1 code page, kept as one byte for tables read by older tools.
extern const char results_header[];

// One data row for the alignment at `path`, line feed included.
std::string format_results_row(const char* path, const AlignmentRecord& first,
                               const AlignmentRecord& second,
                               const CommonWindow& window,
                               const ColumnCounts& counts,
                               const PairScores& scores,
                               double significance_score, double threshold,
                               Verdict verdict);

}  // namespace hcapair
