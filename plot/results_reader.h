// A results table read back for plotting: the rows hcapair appends to
// results.txt, as bytes with LF or CR LF line ends, the header row (with its
// 0xB4 byte) wherever it appears. Keeps the cells a plot needs, as numbers for
// placing a point and as the table's own text for showing it; a line that is
// not a well-formed row becomes a fault with its line number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stats/significance.h"

namespace hcapair {

// The -log P´ cell of a row whose window holds no shared hydrophobic column.
constexpr long none_shared_hundredths = -1000000;  // -10000.00

// One data row. The views point into the bytes that were read.
struct TableRow {
  std::string_view file;  // the path cell without the blank hcapair adds
  int length;             // "Length": window columns, may be 0 or negative
  long significance;      // "-log P´" in hundredths; none_shared_hundredths
                          // when no column is hydrophobic in both
  Verdict verdict;
  // Every cell as the table prints it, blanks around it removed; the last
  // holds the verdict and the threshold.
  std::string_view cells[15];
  // Cells as the table prints them, blanks around them removed.
  std::string_view length_text, common_text, hca_text, significance_text,
      threshold_text;
};

// A line that is not a row, or a row whose cells do not read.
struct TableFault {
  long line;            // 1-based line number
  std::string message;  // e.g. "expected 15 tab-separated cells, found 3"
};

struct ResultsTable {
  std::vector<TableRow> rows;  // in file order
  std::vector<TableFault> faults;
};

// Reads every line of `bytes`; header rows are skipped without a fault.
ResultsTable read_results_table(std::string_view bytes);

}  // namespace hcapair
