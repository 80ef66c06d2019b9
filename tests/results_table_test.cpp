// The results table's columns: the rows the writer appends read back to the
// same values, in every column, whatever line ends and header encoding the
// table was saved with.
#include "report/results_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "report/format.h"
#include "report/results_reader.h"

namespace {

using hcapair::ResultsColumn;
using hcapair::ResultsRow;

ResultsRow judged_row(const char* path, const std::string& alignment) {
  auto judgement = std::make_unique<hcapair::Judgement>();
  hcapair::judge_bytes(alignment, *judgement);
  EXPECT_EQ(judgement->stop, hcapair::Stop::none) << alignment;
  return hcapair::results_row(path, *judgement);
}

// Rows from judged alignments, and rows with the values only the table's
// edges reach: the no-shared sentinel, a negative zero, the non-finite
// significances, a halfway value and a path with blanks.
std::vector<ResultsRow> written_rows() {
  std::vector<ResultsRow> rows = {
      judged_row("x.aln", ">s1\nVVVVVAAAAA*\n>s2\nLLLLLGGGGG*\n"),
      judged_row("gapped.aln", ">a\n--MKPLVDE-AW*\n>b\nMMKP-IVEEXAW-*\n"),
      judged_row("none.aln", ">a\nAAAA*\n>b\nGGGG*\n"),
      judged_row("zero.aln", ">a\nVVVV*\n>b\nLLLL*\n"),
      judged_row("apart.aln", ">a\nVV---*\n>b\n---LL*\n"),
      // A pair of a file of several, as hcabatch names it.
      judged_row("hits.hhr#3 Q9XYZ1/d1a1xa_",
                 ">a\nVVVVVAAAAA*\n>b\nLLLLLGGGGG*\n"),
  };
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 0.125,
                             -0.0};
  for (double special : specials) {
    ResultsRow row = rows[0];
    row.file = "with blanks .aln";
    row.log_p = special;
    row.proline_score = 1.0 / 128;
    rows.push_back(row);
  }
  return rows;
}

void expect_same_values(const ResultsRow& read, const ResultsRow& written) {
  EXPECT_EQ(read.file, written.file);
  EXPECT_EQ(read.verdict, written.verdict);
  for (int i = 0; i < hcapair::results_column_count; ++i) {
    const ResultsColumn& column = hcapair::results_columns[i];
    SCOPED_TRACE(column.name);
    if (column.decimals == 0) {
      EXPECT_EQ(read.*column.whole, written.*column.whole);
    } else if (column.decimals > 0) {
      double got = read.*column.real, want = written.*column.real;
      // The same printed digits, and within half a unit of the last one.
      EXPECT_EQ(hcapair::format_fixed(got, column.decimals),
                hcapair::format_fixed(want, column.decimals));
      if (std::isfinite(want))
        EXPECT_LE(std::fabs(got - want),
                  0.5 * std::pow(10.0, -column.decimals) * (1 + 1e-9));
      else if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got));
      else
        EXPECT_EQ(got, want);
    }
  }
}

TEST(ResultsTable, rows_read_back_to_the_values_written_in_every_column) {
  std::vector<ResultsRow> rows = written_rows();
  std::string lf = hcapair::results_header, crlf, utf8;
  for (const ResultsRow& row : rows) hcapair::append_results_row(lf, row);
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  utf8 = crlf;
  utf8.replace(utf8.find('\xB4'), 1, "\xC2\xB4");
  for (const std::string* bytes : {&lf, &crlf, &utf8}) {
    hcapair::ResultsTable table = hcapair::read_results_table(*bytes);
    EXPECT_TRUE(table.faults.empty()) << table.faults[0].message;
    ASSERT_EQ(table.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      expect_same_values(table.rows[i], rows[i]);
    }
  }
}

TEST(ResultsTable, header_and_row_bytes_follow_the_columns) {
  EXPECT_STREQ(
      hcapair::results_header,
      "FILE.ALN\t Align length\tIdentities\tHydrophobic A\tLength A\t"
      "Hydrophobic B\tLength B\tCommon Hydrophobic\tHCA score\tProline score\t"
      "Charged aa score\t -log P\xB4 \tLength (no gaps)\tLength\tThreshold\n");
  std::string row;
  hcapair::append_results_row(
      row, judged_row("x.aln", ">s1\nVVVVVAAAAA*\n>s2\nLLLLLGGGGG*\n"));
  EXPECT_EQ(row,
            "x.aln \t 10  \t 0 \t 5 \t 10 \t 5 \t 10  \t 5 \t 1.00  \t "
            "0.000000\t 0.000000 \t 5.42 \t 10 \t 10\t Below threshold: "
            "15.74 \n");
}

}  // namespace
