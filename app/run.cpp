#include "app/run.h"

#include <cstring>

#include "alignment/reader.h"
#include "report/format.h"
#include "report/results_table.h"
#include "report/table_file.h"
#include "stats/column_counts.h"
#include "stats/pair_scores.h"
#include "stats/significance.h"

namespace hcapair {

namespace {

void write_text(std::FILE* console, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), console);
}

// Whether the console is left in the middle of a line once reading a record
// stopped with `status`; `before` tells the same for the moment it started.
bool mid_line_after(ReadStatus status, const AlignmentRecord& record,
                    bool before) {
  switch (status) {
    case ReadStatus::ended_before_header:
      return before;
    case ReadStatus::ended_in_header:
      return before || record.header_length > 0;
    default:
      return false;  // the header line was echoed with its line feed
  }
}

// Says why a record cannot be used, on a line of its own.
void report_record_failure(std::FILE* console, int number, ReadStatus status,
                           const AlignmentRecord& record, bool mid_line) {
  if (mid_line_after(status, record, mid_line)) std::fputc('\n', console);
  if (status == ReadStatus::too_long)
    std::fprintf(console, "Record %d is longer than %d characters\n", number,
                 max_stored_length);
  else if (status == ReadStatus::complete)
    std::fprintf(console, "Record %d holds no residue\n", number);
  else
    std::fprintf(console,
                 "Alignment file ended before record %d was complete\n",
                 number);
}

// Reads one record and writes its "%d %d" indices; false when the record is
// unusable, after saying why.
bool read_record(std::FILE* alignment, std::FILE* console, int number,
                 bool mid_line, AlignmentRecord& record) {
  ReadStatus status = read_alignment_record(alignment, console, record);
  if (status != ReadStatus::complete || record.residue_count == 0) {
    report_record_failure(console, number, status, record, mid_line);
    return false;
  }
  std::fprintf(console, "%d %d", record.first_non_gap, record.last_non_gap);
  return true;
}

// Appends "<prefix><j> " for j = after + 1 .. last.
void append_steps(std::string& out, const char* prefix, int after, int last) {
  char step[4 + int_text_size];  // prefix (at most 3), number, blank
  std::size_t prefix_length = std::strlen(prefix);
  std::memcpy(step, prefix, prefix_length);
  for (int j = after + 1; j <= last; ++j) {
    char* end = write_int(step + prefix_length, j);
    *end++ = ' ';
    out.append(step, static_cast<std::size_t>(end - step));
  }
}

}  // namespace

bool judge_alignment(std::FILE* alignment, const char* path, std::FILE* console,
                     std::string& row) {
  AlignmentRecord first, second;
  if (!read_record(alignment, console, 1, false, first)) return false;
  if (!read_record(alignment, console, 2, true, second)) return false;

  ColumnSummary columns = count_columns(first, second);
  PairScores scores = pair_scores(columns.counts, columns.window);
  Significance sig = significance(columns.counts, columns.window);

  std::string trace;
  if (sig.traced) {
    long steps = (sig.observed_last - sig.observed_count) +
                 (sig.expected_last - sig.expected_count);
    trace.reserve(static_cast<std::size_t>(64 + 8 * steps));
    append_steps(trace, "", sig.observed_count, sig.observed_last);
    append_fixed(trace, sig.observed_log, 6);
    trace += " \n";
    append_steps(trace, "oi ", sig.expected_count, sig.expected_last);
  }
  // The console shows the share in double precision; the verdict tests the
  // single-precision one.
  double share = static_cast<double>(columns.counts.ungapped_columns) /
                 columns.window.length;
  trace += " \n\n ";
  append_fixed(trace, share, 2, 6);
  trace += "  \n\n";
  write_text(console, trace);

  double threshold = significance_threshold(columns.window.length);
  Verdict verdict =
      choose_verdict(sig.score, threshold, scores.ungapped_fraction);
  row = format_results_row(path, first, second, columns.window, columns.counts,
                           scores, sig.score, threshold, verdict);
  return true;
}

int run(int argc, const char* const* argv, std::FILE* console) {
  if (argc < 2) {
    std::fputs("usage: hcapair ALIGNMENT_FILE\n", console);
    return 0;
  }
  const char* path = argv[argc - 1];
  // The path is the row's first cell; a tab or line break in it would split
  // the row and every later reader's view of the table.
  if (std::strpbrk(path, "\t\n\r") != nullptr) {
    std::fputs("File name contains a tab or line break\n", console);
    return 0;
  }

  std::FILE* alignment = std::fopen(path, "r");
  // A directory opens here but cannot be read; it counts as a failed open.
  int c = alignment ? std::getc(alignment) : EOF;
  if (alignment && c == EOF && std::ferror(alignment)) {
    std::fclose(alignment);
    alignment = nullptr;
  }
  if (!alignment) {
    std::fputs("File failed to open\n", console);
    return 0;
  }
  if (c != EOF) std::ungetc(c, alignment);

  ResultsTable table;
  if (!open_table(results_file_name, results_header, table)) {
    std::fclose(alignment);
    std::fputs("Results file failed to open\n", console);
    return 0;
  }

  std::string row;
  bool judged = judge_alignment(alignment, path, console, row);
  std::fclose(alignment);
  // A row that did not reach the table is a result lost from the batch; say
  // so rather than end as if it had been kept.
  if (judged && !append_to_table(table, row))
    std::fputs("Results file could not be written\n", console);
  close_table(table);
  return 0;
}

}  // namespace hcapair
