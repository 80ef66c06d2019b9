// A results table read back: the rows hcapair appends to results.txt, as
// bytes with LF or CR LF line ends, the header row (with its 0xB4 byte or its
// UTF-8 form) wherever it appears. Every row hcapair can write reads, a
// significance of nan or inf included; a line that is not such a row becomes
// a fault with its line number. No I/O: the caller supplies the bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/results_table.h"

namespace hcapair {

// A line that is not a row, or a row whose cells do not read.
struct TableFault {
  long line;            // 1-based line number
  std::string message;  // e.g. "expected 15 tab-separated cells, found 3"
};

struct ResultsTable {
  // In file order. Each row's `file` points into the bytes that were read,
  // without the blank hcapair writes after the path.
  std::vector<ResultsRow> rows;
  std::vector<TableFault> faults;
};

// Reads every line of `bytes`; header rows are skipped without a fault.
ResultsTable read_results_table(std::string_view bytes);

}  // namespace hcapair
