// Inputs no alignment tool should ever see: random bytes, endless header
// lines, files cut at every byte. Whatever arrives, a run ends normally, says
// what it says, and never loses or rewrites what the table already holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using namespace std::string_literals;
using hcapair_test::as_written;
using hcapair_test::expected_outcome;
using hcapair_test::Outcome;
using hcapair_test::pair;
using hcapair_test::read_file;
using hcapair_test::repeat;
using hcapair_test::run_tool;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::vvvv_llll_row;
using hcapair_test::vvvv_llll_trace;
using hcapair_test::write_file;

const std::string header = hcapair::results_header;

// Rows written by earlier runs and other tools, binary bytes included; no
// run may rewrite them or put a header below them.
const std::string earlier_table =
    "earlier.aln \t 4  \t 0\n" + "\xB4\0\x1A\r\n"s;

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One line of 15 cells, the first naming the alignment.
::testing::AssertionResult is_intact_row(const std::string& row) {
  std::size_t tabs = 0, line_feeds = 0;
  for (char c : row) {
    tabs += c == '\t';
    line_feeds += c == '\n';
  }
  if (tabs == 14 && line_feeds == 1 && ends_with(row, "\n") &&
      row.compare(0, 8, "x.aln \t ") == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not one intact row: " << row;
}

// Runs the tool on x.aln holding `alignment`, once in a directory without a
// table and once next to an existing one, and checks what every run owes
// whatever its input: normal exit with status 0, nothing on standard error,
// a new table that starts with the header, an existing table kept whole with
// no header added, and at most one intact row, written exactly when the
// trace ran to its end. Both runs must agree.
Outcome run_hostile(const std::string& alignment) {
  Outcome outcomes[2];
  for (bool table_exists : {false, true}) {
    SCOPED_TRACE(table_exists ? "next to an existing table" : "no table yet");
    TempDir dir;
    write_file(dir.file("x.aln"), alignment);
    if (table_exists) write_file(dir.file("results.txt"), earlier_table);
    ToolRun run = run_tool(dir.path, {"x.aln"});
    EXPECT_EQ(run.status, 0) << "-1 means killed by a signal";
    EXPECT_EQ(run.errors, "");

    std::string table = read_file(dir.file("results.txt"));
    const std::string before =
        table_exists ? earlier_table : as_written(header);
    Outcome& outcome = outcomes[table_exists];
    outcome.console = run.console;
    if (table.compare(0, before.size(), before) != 0) {
      ADD_FAILURE() << "the table does not start with what it held before";
      continue;
    }
    outcome.row = table.substr(before.size());
    // The trace of a judged alignment ends with the gap-free share; every
    // other run ends with a message of its own.
    bool judged = ends_with(run.console, as_written("  \n\n"));
    EXPECT_EQ(!outcome.row.empty(), judged) << run.console;
    if (!outcome.row.empty()) {
      EXPECT_TRUE(is_intact_row(outcome.row));
    }
  }
  EXPECT_EQ(outcomes[0].console, outcomes[1].console);
  EXPECT_EQ(outcomes[0].row, outcomes[1].row);
  return outcomes[0];
}

const std::string record_1_cut =
    "Alignment file ended before record 1 was complete\n";
const std::string record_2_cut =
    "Alignment file ended before record 2 was complete\n";

TEST(HostileInput, fixed_inputs_get_their_trace_or_message) {
  const std::string long_line = repeat("h", 100000);
  const std::string nul_and_eof_bytes = "a\0b\x1A"s;
  struct Case {
    const char* name;
    std::string alignment;
    std::string console;
    std::string row;  // "" when no row is due
  };
  const std::vector<Case> cases = {
      {"first header of 100 000 characters without line feed", ">" + long_line,
       long_line + "\n" + record_1_cut, ""},
      {"second header of 100 000 characters without line feed",
       ">a\nVVVV*\n>" + long_line, "a\n0 3" + long_line + "\n" + record_2_cut,
       ""},
      {"first header of 100 000 characters that ends",
       ">" + long_line + "\nVVVV*\n>b\nLLLL*\n",
       long_line + "\n" + vvvv_llll_trace, vvvv_llll_row},
      {"second header of 100 000 characters that ends",
       ">a\nVVVV*\n>" + long_line + "\nLLLL*\n",
       "a\n0 3" + long_line + "\n0 30.000000 \n \n\n   1.00  \n\n",
       vvvv_llll_row},
      {"NUL and end-of-file bytes in a header are echoed",
       ">" + nul_and_eof_bytes + "\nVVVV*\n>b\nLLLL*\n",
       nul_and_eof_bytes + "\n" + vvvv_llll_trace, vvvv_llll_row},
      {"NUL bytes in a body are skipped",
       ">a\nVV" + std::string(3, '\0') + "VV*\n>b\n" + std::string(1, '\0') +
           "LLLL*\n",
       "a\n" + vvvv_llll_trace, vvvv_llll_row},
      {"megabyte of junk after the second record is never read",
       pair("VVVV", "LLLL") + repeat("\0>\xFF*\n"s, 200000),
       "a\n" + vvvv_llll_trace, vvvv_llll_row},
      {"many records, only two read",
       repeat(pair("VVVV", "LLLL"), 2000) + repeat(">x\nA", 1000),
       "a\n" + vvvv_llll_trace, vvvv_llll_row},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = run_hostile(c.alignment);
    Outcome expected =
        expected_outcome("x.aln", c.alignment, {c.console, c.row});
    EXPECT_EQ(outcome.console, expected.console);
    EXPECT_EQ(outcome.row, expected.row);
  }
}

TEST(HostileInput, random_bytes_end_normally) {
  // The full byte range rarely forms a record; the alignment alphabet, with
  // NUL and the DOS end-of-file byte mixed in, often forms odd ones.
  const std::string alphabet = "><*-\n\r\t AVLPKDEXmk\0\x1A"s;
  for (bool full_range : {true, false}) {
    for (std::size_t size : {1, 2, 64, 1000, 4096, 100000}) {
      for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed * 1000003u + static_cast<unsigned>(size));
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<std::size_t> letter(0,
                                                          alphabet.size() - 1);
        std::string bytes(size, '\0');
        for (char& b : bytes)
          b = full_range ? static_cast<char>(byte(rng)) : alphabet[letter(rng)];
        if (size >= 2) {
          bytes[size / 3] = '\0';
          bytes[size / 2] = '\x1A';
        }
        SCOPED_TRACE((full_range ? "full range, " : "alphabet, ") +
                     std::to_string(size) + " bytes, seed " +
                     std::to_string(seed));
        run_hostile(bytes);
      }
    }
  }
}

TEST(HostileInput, stars_and_markers_only) {
  std::mt19937 rng(7);
  std::string mixed(5000, '*');
  for (char& c : mixed) c = rng() % 2 ? '>' : '*';
  for (std::string alignment :
       {std::string(">"), std::string("*"), std::string(">>>>"),
        std::string("****"), std::string("*>*>**>>"), mixed}) {
    SCOPED_TRACE(alignment.substr(0, 20));
    // No line feed ever ends the first header: everything after the first
    // '>' is echoed, then the first record is reported cut short.
    std::size_t marker = alignment.find('>');
    std::string echo =
        marker == std::string::npos ? "" : alignment.substr(marker + 1);
    Outcome outcome = run_hostile(alignment);
    EXPECT_EQ(outcome.console,
              as_written(echo + (echo.empty() ? "" : "\n") + record_1_cut));
    EXPECT_EQ(outcome.row, "");
  }
}

TEST(HostileInput, every_truncation_of_a_small_file) {
  for (std::string file :
       {std::string(">s1\nMKV-LW*\n>s2\nMRVAL-*\n"),
        std::string(">s1\r\nMKV-LW*\r\n>s2\r\nMRVAL-*\r\n")}) {
    Outcome whole = run_hostile(file);
    ASSERT_FALSE(whole.row.empty());
    std::size_t first_star = file.find('*');
    std::size_t second_star = file.find('*', first_star + 1);
    for (std::size_t length = 0; length < file.size(); ++length) {
      SCOPED_TRACE("first " + std::to_string(length) + " bytes");
      Outcome cut = run_hostile(file.substr(0, length));
      if (length > second_star) {
        EXPECT_EQ(cut.console, whole.console);
        EXPECT_EQ(cut.row, whole.row);
      } else {
        EXPECT_TRUE(ends_with(
            cut.console,
            as_written(length > first_star ? record_2_cut : record_1_cut)))
            << cut.console;
        EXPECT_EQ(cut.row, "");
      }
    }
  }
}

// One table through a series of runs, good and hostile, and the paths that
// never reach the reader: it only ever grows, by at most one row a run.
TEST(HostileInput, existing_table_only_grows) {
  TempDir dir;
  write_file(dir.file("results.txt"), earlier_table);
  ::mkdir(dir.file("adir").c_str(), 0755);
  std::mt19937 rng(11);
  std::string noise(3000, '\0');
  // Binary noise without a '>', so it never forms a record.
  for (char& b : noise) b = static_cast<char>(rng() % 255 + ('>' + 1));
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"x.aln", pair("VVVV", "LLLL")},
      {"x.aln", ""},
      {"x.aln", noise},
      {"x.aln", ">" + repeat("h", 100000)},
      {"x.aln", ">a\nVVVV*\n>b\nLL"},
      {"missing.aln", ""},
      {"adir", ""},
      {"x\t.aln", ""},
      {"x.aln", ">a\n" + repeat("A", 3000) + "*>b\nLL*"},
      {"x.aln", pair("VVVV", "LLLL")},
  };
  std::string table = earlier_table;
  int rows_added = 0;
  for (const auto& [path, alignment] : runs) {
    SCOPED_TRACE(path + " holding " + std::to_string(alignment.size()) +
                 " bytes");
    if (path != "missing.aln" && path != "adir")
      write_file(dir.file(path), alignment);
    ToolRun run = run_tool(dir.path, {path});
    EXPECT_EQ(run.status, 0);
    std::string now = read_file(dir.file("results.txt"));
    ASSERT_EQ(now.compare(0, table.size(), table), 0)
        << "earlier bytes were rewritten";
    std::string added = now.substr(table.size());
    if (!added.empty()) {
      EXPECT_TRUE(is_intact_row(added));
      ++rows_added;
    }
    table = now;
  }
  EXPECT_EQ(table, earlier_table + as_written(vvvv_llll_row + vvvv_llll_row))
      << rows_added << " rows added";
}

}  // namespace
