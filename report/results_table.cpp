/*
 * Builds the header row at compile time and data rows at run time from the same column list, so
 * both keep its order. results_row copies a judgement's figures into a ResultsRow, and
 * append_results_row prints them through the columns' member pointers. The row's file is a view of
 * the caller's path, which must outlive the row.
 */
#include "report/results_table.h"

#include <cstring>
#include <string>

#include "report/format.h"

namespace hcapair {

const char results_file_name[] = "results.txt";

namespace {

// The header row is built from the columns at compile time, so that it is
// ready before any other file's static objects copy it.
constexpr std::size_t header_size() {
  // The extra one per column below is its tab, or the line feed after the last.
  std::size_t size = 1;  // the terminating NUL
  for (const ResultsColumn& column : results_columns)
    size += std::char_traits<char>::length(column.header) + 1;
  return size;
}

struct HeaderText {
  char text[header_size()];
};

constexpr HeaderText header_row() {
  HeaderText header{};
  std::size_t at = 0;
  for (const ResultsColumn& column : results_columns) {
    // A nonzero position means a column came before; this relies on the first header not being
    // empty.
    if (at > 0) header.text[at++] = '\t';
    for (const char* c = column.header; *c != '\0'; ++c) header.text[at++] = *c;
  }
  header.text[at] = '\n';
  return header;
}

constexpr HeaderText header_text = header_row();

}  // namespace

const char* const results_header = header_text.text;

bool path_fits_row(const char* path) {
  return std::strpbrk(path, "\t\n\r") == nullptr;
}

ResultsRow results_row(const char* path, const Judgement& judgement) {
  const AlignmentRecord& first = judgement.records[0].record;
  const AlignmentRecord& second = judgement.records[1].record;
  const ColumnCounts& counts = judgement.columns.counts;
  ResultsRow row;
  row.file = path;
  row.align_length = second.stored_length;
  row.identities = counts.identities;
  row.hydrophobic_a = counts.hydrophobic_a;
  row.length_a = first.residue_count;
  row.hydrophobic_b = counts.hydrophobic_b;
  row.length_b = second.residue_count;
  row.common_hydrophobic = counts.shared_hydrophobic;
  row.hca_score = judgement.scores.hca_score;
  row.proline_score = judgement.scores.proline_score;
  row.charged_score = judgement.scores.charged_score;
  row.log_p = judgement.significance.score;
  row.length_no_gaps = counts.ungapped_columns;
  row.length = judgement.columns.window.length;
  row.verdict = judgement.verdict;
  row.threshold = judgement.threshold;
  return row;
}

void append_results_row(std::string& out, const ResultsRow& row) {
  out.reserve(out.size() + row.file.size() + 256);
  out += row.file;
  out += results_columns[column_file].after;
  for (int i = column_file + 1; i < results_column_count; ++i) {
    const ResultsColumn& column = results_columns[i];
    // The verdict and separator go out first, then the threshold follows as an ordinary number in
    // the same cell.
    if (i == column_threshold) {
      out += verdict_text(row.verdict);
      out += verdict_separator;
    }
    // decimals must agree with the member pointer that is set, since the other is null. The path
    // column has neither, so the loop starts after it.
    if (column.decimals == 0)
      append_int(out, row.*column.whole);
    else
      append_fixed(out, row.*column.real, column.decimals);
    out += column.after;
  }
}

}  // namespace hcapair
