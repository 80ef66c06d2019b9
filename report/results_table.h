// The results table: one tab-separated row per run appended to results.txt
// in the working directory, below a header row written once when the table
// is created. Owns the table's columns (name, order, decimals, the bytes
// between cells), which both the row writer and the reader
// (report/results_reader.h) follow; platform/platform.h owns how the bytes
// reach the disk.
#pragma once

#include <string>
#include <string_view>

#include "judge/judge.h"

namespace hcapair {

extern const char results_file_name[];  // "results.txt"

// One data row, each field named after its column. The writer prints the
// numbers with their column's decimals; the reader gives back the nearest
// double to the printed text.
struct ResultsRow {
  std::string_view file;    // FILE.ALN: the alignment path, verbatim
  long align_length;        // stored length of the second record, gaps too
  long identities;          // window columns with the same letter in both
  long hydrophobic_a;       // first record's hydrophobic window columns
  long length_a;            // capital letters of the first record
  long hydrophobic_b;       // the same for the second record
  long length_b;            //
  long common_hydrophobic;  // window columns hydrophobic in both
  double hca_score;         // 0 to 1, 2 decimals
  double proline_score;     // 0 to 1, 6 decimals
  double charged_score;     // 0 to 1, 6 decimals
  double log_p;             // -log P´, 2 decimals; -10000.00 when no column
                            // is hydrophobic in both; may be nan or +-inf
  long length_no_gaps;      // window columns without a gap in either
  long length;              // window columns; 0 or negative without overlap
  Verdict verdict;          // first part of the Threshold cell
  double threshold;         // second part of the Threshold cell, 2 decimals
};

// Column indices, in table order.
enum ResultsColumnIndex {
  column_file,
  column_align_length,
  column_identities,
  column_hydrophobic_a,
  column_length_a,
  column_hydrophobic_b,
  column_length_b,
  column_common_hydrophobic,
  column_hca_score,
  column_proline_score,
  column_charged_score,
  column_log_p,
  column_length_no_gaps,
  column_length,
  column_threshold,
  results_column_count
};

struct ResultsColumn {
  // The header row's cell, blanks included; the 0xB4 byte of -log P´ is the
  // acute accent of the Latin-1 code page, kept as one byte for tables read by
  // older tools.
  const char* header;
  const char* name;  // the same without blanks, in UTF-8, for messages
  // Digits after the point: 0 for a whole number, -1 for the path cell.
  int decimals;
  // What a data row writes after the value: blanks and a tab, and for the
  // last cell a blank and the line feed.
  const char* after;
  // The value's field in ResultsRow: `whole` for decimals 0, `real` for more.
  long ResultsRow::*whole;
  double ResultsRow::*real;
};

inline constexpr ResultsColumn results_columns[results_column_count] = {
    {"FILE.ALN", "FILE.ALN", -1, " \t ", nullptr, nullptr},
    {" Align length", "Align length", 0, "  \t ", &ResultsRow::align_length,
     nullptr},
    {"Identities", "Identities", 0, " \t ", &ResultsRow::identities, nullptr},
    {"Hydrophobic A", "Hydrophobic A", 0, " \t ", &ResultsRow::hydrophobic_a,
     nullptr},
    {"Length A", "Length A", 0, " \t ", &ResultsRow::length_a, nullptr},
    {"Hydrophobic B", "Hydrophobic B", 0, " \t ", &ResultsRow::hydrophobic_b,
     nullptr},
    {"Length B", "Length B", 0, "  \t ", &ResultsRow::length_b, nullptr},
    {"Common Hydrophobic", "Common Hydrophobic", 0, " \t ",
     &ResultsRow::common_hydrophobic, nullptr},
    {"HCA score", "HCA score", 2, "  \t ", nullptr, &ResultsRow::hca_score},
    {"Proline score", "Proline score", 6, "\t ", nullptr,
     &ResultsRow::proline_score},
    {"Charged aa score", "Charged aa score", 6, " \t ", nullptr,
     &ResultsRow::charged_score},
    {" -log P\xB4 ", "-log P\xC2\xB4", 2, " \t ", nullptr, &ResultsRow::log_p},
    {"Length (no gaps)", "Length (no gaps)", 0, " \t ",
     &ResultsRow::length_no_gaps, nullptr},
    {"Length", "Length", 0, "\t ", &ResultsRow::length, nullptr},
    {"Threshold", "Threshold", 2, " \n", nullptr, &ResultsRow::threshold},
};

// The last cell opens with the verdict's text and this, then the threshold.
constexpr std::string_view verdict_separator = ": ";

// Header row, line feed included: every column's header joined by tabs.
extern const char* const results_header;

// Whether `path` can be a row's first cell: a tab or line break in it would
// split the row and shift every later reader's columns.
bool path_fits_row(const char* path);

// The row's values for the alignment at `path`. `judgement` must not have
// stopped.
ResultsRow results_row(const char* path, const Judgement& judgement);

// Appends the row's bytes, line feed included.
void append_results_row(std::string& out, const ResultsRow& row);

inline void append_results_row(std::string& out, const char* path,
                               const Judgement& judgement) {
  append_results_row(out, results_row(path, judgement));
}

inline std::string format_results_row(const char* path,
                                      const Judgement& judgement) {
  std::string row;
  append_results_row(row, path, judgement);
  return row;
}

}  // namespace hcapair
