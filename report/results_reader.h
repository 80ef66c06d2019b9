// A results table read back: the rows hcapair appends to results.txt, as
// bytes with LF or CR LF line ends, the header row (with its 0xB4 byte or its
// UTF-8 form) wherever it appears, and the same rows saved again by pandas or
// R (numbers without their blanks or trailing zeros, the verdict in a cell of
// its own). Every row hcapair can write reads, a significance of nan or inf
// included; a line that is not such a row becomes a fault with its line
// number. No I/O: the caller supplies the bytes.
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
  long header_rows = 0;  // header rows skipped, 0 or more
};

// Reads every line of `bytes`; header rows are skipped without a fault.
//
// A line of 15 tab-separated cells is a row as hcapair writes it, the last
// cell holding the verdict, ": " and the threshold; a line of 16 holds the
// verdict and the threshold in cells of their own, as a table saved from
// hcapair.read_table(...).to_pandas() does. A row whose second cell opens
// with hcapair's blank must carry every decimal its column prints, so that a
// row cut short is found; in a row saved by another program a number may
// drop trailing zeros or its point (17.9, -10000), and nan and the
// infinities may be written as pandas (an empty cell) or R (NaN, Inf, -Inf)
// write them.
ResultsTable read_results_table(std::string_view bytes);

// One line of a table (without its line end) read as read_results_table
// reads it: true with `row` filled when it is a row; false for a header row,
// an empty line or a fault. What reads the row of one pair just judged
// spares a table's bookkeeping.
bool read_results_row(std::string_view line, ResultsRow& row);

// A table's last line when it does not end with a line feed: a row cut
// short by a full disk or a crash, which a row appended after it would be
// welded onto.
struct TornLine {
  long line = 0;          // 1-based line number; 0 when no line is torn
  std::size_t start = 0;  // where it begins: the table's size without it
};
TornLine torn_last_line(std::string_view bytes);

// Whether `table` was read from a results table at all: from no lines, or
// from lines of which one at least is a row or a header row. Other text, an
// alignment given in a table's place, holds neither.
bool is_results_table(const ResultsTable& table);

// A finite -log P´ in hundredths, the unit of its printed digits: a row holds
// the nearest double to them, so rounding gives them back.
long long log_p_hundredths(double log_p);

// Whether `row` holds the judge's -log P´ for a window with no column
// hydrophobic in both: no_shared_sentinel as the table prints it.
bool shows_no_shared_column(const ResultsRow& row);

}  // namespace hcapair
