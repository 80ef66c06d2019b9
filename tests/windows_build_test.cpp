// What only a Windows build does, run against it under wine: it reads the
// alignment file in text mode (CR LF arrives as LF, a lone CR stays, the
// first 0x1A byte ends the input) and writes every LF as CR LF. Each case
// gives the console text and row with LF line ends, as the Linux build writes
// them; the run must give them with CR LF. Skipped for other builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair_test::as_written;
using hcapair_test::pair;
using hcapair_test::read_file;
using hcapair_test::run_tool;
using hcapair_test::TempDir;
using hcapair_test::tool_under_test;
using hcapair_test::vvvv_llll_row;
using hcapair_test::vvvv_llll_trace;
using hcapair_test::write_file;

const std::string header = hcapair::results_header;
const std::string five_of_ten_row =
    "x.aln \t 10  \t 0 \t 5 \t 10 \t 5 \t 10  \t 5 \t 1.00  \t 0.000000\t "
    "0.000000 \t 5.42 \t 10 \t 10\t Below threshold: 15.74 \n";

class WindowsBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tool_under_test().windows)
      GTEST_SKIP() << "for a Windows build (HCAPAIR_TEST_TOOL=hcapair.exe)";
  }
};

TEST_F(WindowsBuild, reads_the_alignment_in_text_mode) {
  struct Case {
    const char* name;
    std::string alignment;
    std::string console;  // with LF line ends
    std::string row;      // "" when none is due
  };
  const std::vector<Case> cases = {
      {"CR LF arrives as LF: no CR echoed with the header",
       ">s1\r\nVVVVV\r\nAAAAA*\r\n>s2\r\nLLLLLGGGGG*\r\n",
       "s1\n0 9s2\n0 9-5.529429 \noi 3 oi 4 oi 5  \n\n   1.00  \n\n",
       five_of_ten_row},
      {"a lone CR stays: echoed in the header, skipped in the body",
       ">a\rz\nVV\rVV*\n>b\nLLLL*\n", "a\rz\n" + vvvv_llll_trace,
       vvvv_llll_row},
      {"CR CR LF echoes one CR", ">a\r\r\nVVVV*\r\n>b\r\nLLLL*\r\n",
       "a\r\n" + vvvv_llll_trace, vvvv_llll_row},
      {"0x1A in the first header ends the input", ">a\x1A\nVVVV*\n>b\nLLLL*\n",
       "a\nAlignment file ended before record 1 was complete\n", ""},
      {"0x1A in the second header ends the input", ">a\nVVVV*\n>b\x1A\nLLLL*\n",
       "a\n0 3b\nAlignment file ended before record 2 was complete\n", ""},
      {"0x1A in the first body ends the input", ">a\nVV\x1AVV*\n>b\nLLLL*\n",
       "a\nAlignment file ended before record 1 was complete\n", ""},
      {"0x1A in the second body ends the input", ">a\nVVVV*\n>b\nLL\x1ALL*\n",
       "a\n0 3b\nAlignment file ended before record 2 was complete\n", ""},
      {"0x1A after the second record is never reached",
       pair("VVVV", "LLLL") + "\x1A", "a\n" + vvvv_llll_trace, vvvv_llll_row},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.aln"), c.alignment);
    auto run = run_tool(dir.path, {"x.aln"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.console, as_written(c.console));
    EXPECT_EQ(read_file(dir.file("results.txt")), as_written(header + c.row));
  }
}

TEST_F(WindowsBuild, appends_to_a_table_with_cr_lf_rows) {
  TempDir dir;
  const std::string earlier = as_written(header) + "earlier.aln \t 4  \t 0\r\n";
  write_file(dir.file("results.txt"), earlier);
  write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
  run_tool(dir.path, {"x.aln"});
  run_tool(dir.path, {"x.aln"});
  EXPECT_EQ(read_file(dir.file("results.txt")),
            earlier + as_written(vvvv_llll_row + vvvv_llll_row));
}

}  // namespace
