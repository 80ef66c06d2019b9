// Runs the built binary in fresh directories and compares the console and
// results.txt byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

using hcapair_test::as_written;
using hcapair_test::expected_outcome;
using hcapair_test::file_exists;
using hcapair_test::pair;
using hcapair_test::read_file;
using hcapair_test::repeat;
using hcapair_test::run_tool;
using hcapair_test::TempDir;
using hcapair_test::tool_under_test;
using hcapair_test::write_file;

// Runs the tool in temporary directories, on alignments written there, and compares what it prints
// and what it leaves in results.txt with literal text. The cases go from full results, through how
// the table grows and how paths are kept, to records, paths and tables that the tool must refuse.
// Setup has to precede the run, since input and table are both found relative to the directory
// given. This header is compared whole, or its written length marks where the first row starts.
const std::string header =
    "FILE.ALN\t Align length\tIdentities\tHydrophobic A\tLength A\t"
    "Hydrophobic B\tLength B\tCommon Hydrophobic\tHCA score\tProline score\t"
    "Charged aa score\t -log P\xB4 \tLength (no gaps)\tLength\tThreshold\n";

// One alignment with its expected output. An empty row means that only the console is checked.
struct Case {
  const char* name;
  std::string alignment;
  std::string console;
  std::string row;  // after the path cell "x.aln \t "
};

TEST(EndToEnd, worked_examples_match_byte_for_byte) {
  // These build both sides of the gap limit. The same 40 hydrophobic columns of 100 stay shared,
  // while gaps in the first record take 25 columns, for a share of 0.75, or 20, for 0.80; only the
  // first is reported as having too many gaps.
  const std::string v40 = repeat("V", 40),
                    l40g60 = repeat("L", 40) + repeat("G", 60);
  // The console gives each record's name and the positions of its first and last residue, counted
  // from 0, and ends with the ungapped share of the overlap. In the mixed case residues span 2 to
  // 11 and 0 to 11, so the overlap has 10 columns; two hold a gap, which leaves 8 and a share of
  // 0.80. Stretches 0 to 2 and 6 to 8 give 2 - 6 + 1 = -3 columns, and 0 / -3 prints as -0.00.
  const std::vector<Case> cases = {
      {"five shared of ten", ">s1\nVVVVVAAAAA*\n>s2\nLLLLLGGGGG*\n",
       "s1\n0 9s2\n0 9-5.529429 \noi 3 oi 4 oi 5  \n\n   1.00  \n\n",
       "10  \t 0 \t 5 \t 10 \t 5 \t 10  \t 5 \t 1.00  \t 0.000000\t 0.000000 "
       "\t "
       "5.42 \t 10 \t 10\t Below threshold: 15.74 \n"},
      {"mixed classes with gaps", pair("--MKPLVDE-AW", "MMKP-IVEEXAW-"),
       "a\n2 11b\n0 11-3.401197 \noi 2 oi 3  \n\n   0.80  \n\n",
       "13  \t 4 \t 4 \t 9 \t 3 \t 11  \t 3 \t 0.75  \t 0.000000\t 0.666667 \t "
       "3.22 \t 8 \t 10\t Below threshold: 15.74 \n"},
      {"four shared of twenty",
       pair("VVVVVVAAAAAAAAAAAAAA", "LLLLGGGGGGGGGGLLGGGG"),
       "a\n0 19b\n0 195 6 -3.285825 \noi 2 oi 3 oi 4 oi 5 oi 6  \n\n   1.00  "
       "\n\n",
       "20  \t 0 \t 6 \t 20 \t 6 \t 20  \t 4 \t 0.67  \t 0.000000\t 0.000000 "
       "\t "
       "3.21 \t 20 \t 20\t Below threshold: 16.23 \n"},
      {"forty shared of a hundred", pair(v40 + repeat("A", 60), l40g60),
       "a\n0 99b\n0 99-64.790562 \noi 17 oi 18 oi 19 oi 20 oi 21 oi 22 oi 23 "
       "oi 24 oi 25 oi 26 oi 27  \n\n   1.00  \n\n",
       "100  \t 0 \t 40 \t 100 \t 40 \t 100  \t 40 \t 1.00  \t 0.000000\t "
       "0.000000 \t 64.25 \t 100 \t 100\t Above threshold: 20.10 \n"},
      {"too many gaps", pair(v40 + repeat("-", 25) + repeat("A", 35), l40g60),
       "a\n0 99b\n0 99-64.790562 \noi 22 oi 23 oi 24 oi 25 oi 26 oi 27 oi 28 "
       " \n\n   0.75  \n\n",
       "100  \t 0 \t 40 \t 75 \t 40 \t 100  \t 40 \t 1.00  \t 0.000000\t "
       "0.000000 \t 61.30 \t 75 \t 100\t Too many gaps, but still above "
       "threshold: 20.10 \n"},
      {"four fifths ungapped is enough",
       pair(v40 + repeat("-", 20) + repeat("A", 40), l40g60),
       "a\n0 99b\n0 99-64.790562 \noi 21 oi 22 oi 23 oi 24 oi 25 oi 26 oi 27 "
       "oi 28  \n\n   0.80  \n\n",
       "100  \t 0 \t 40 \t 80 \t 40 \t 100  \t 40 \t 1.00  \t 0.000000\t "
       "0.000000 \t 62.17 \t 80 \t 100\t Above threshold: 20.10 \n"},
      {"equal tails give negative zero", pair("VVVV", "LLLL"),
       "a\n0 3b\n0 30.000000 \n \n\n   1.00  \n\n",
       "4  \t 0 \t 4 \t 4 \t 4 \t 4  \t 4 \t 1.00  \t 0.000000\t 0.000000 \t "
       "-0.00 \t 4 \t 4\t Below threshold: 15.45 \n"},
      {"no hydrophobic column, guarded counts", pair("AKPE", "GRPD"),
       "a\n0 3b\n0 3 \n\n   1.00  \n\n",
       "4  \t 1 \t 1 \t 4 \t 1 \t 4  \t 0 \t 0.00  \t 1.000000\t 1.000000 \t "
       "-10000.00 \t 4 \t 4\t Below threshold: 15.45 \n"},
      {"share 3/40 rounds down in double precision",
       pair("AA" + repeat("-", 37) + "A", "AA" + repeat("-", 37) + "A"),
       "a\n0 39b\n0 39 \n\n   0.07  \n\n",
       "40  \t 40 \t 1 \t 3 \t 1 \t 3  \t 0 \t 0.00  \t 0.000000\t 0.000000 \t "
       "-10000.00 \t 3 \t 40\t Below threshold: 17.20 \n"},
      {"share 1/8 rounds away from zero",
       pair("A" + repeat("-", 14) + "A", "A" + repeat("-", 14) + "A"),
       "a\n0 15b\n0 15 \n\n   0.13  \n\n", ""},
      {"stretches that touch but miss", pair("AB--", "--CD"),
       "a\n0 1b\n2 3 \n\n    nan  \n\n",
       "4  \t 0 \t 1 \t 2 \t 1 \t 2  \t 0 \t 0.00  \t 0.000000\t 0.000000 \t "
       "-10000.00 \t 0 \t 0\t Below threshold: 15.26 \n"},
      {"stretches far apart", pair("ABC------", "------DEF"),
       "a\n0 2b\n6 8 \n\n  -0.00  \n\n",
       "9  \t 0 \t 1 \t 3 \t 1 \t 3  \t 0 \t 0.00  \t 0.000000\t 0.000000 \t "
       "-10000.00 \t 0 \t -3\t Below threshold: 15.11 \n"},
      {"carriage returns are echoed and skipped",
       ">s1\r\nVVVVV\r\nAAAAA*\r\n>s2\r\nLLLLLGGGGG*\r\n",
       "s1\r\n0 9s2\r\n0 9-5.529429 \noi 3 oi 4 oi 5  \n\n   1.00  \n\n",
       "10  \t 0 \t 5 \t 10 \t 5 \t 10  \t 5 \t 1.00  \t 0.000000\t 0.000000 "
       "\t "
       "5.42 \t 10 \t 10\t Below threshold: 15.74 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.aln"), c.alignment);
    auto run = run_tool(dir.path, {"x.aln"});
    // The path cell is added here, so the cases can leave it out; an empty row stays empty instead
    // of becoming a lone path.
    auto expected =
        expected_outcome("x.aln", c.alignment,
                         {c.console, c.row.empty() ? "" : "x.aln \t " + c.row});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.console, expected.console);
    if (!c.row.empty()) {
      EXPECT_EQ(read_file(dir.file("results.txt")),
                as_written(header) + expected.row);
    }
  }
}

// The three runs share one directory, so the second and third meet a table that already exists.
// Repeating one.aln must add a second identical row, not replace the first.
TEST(EndToEnd, header_row_is_written_once_and_rows_accumulate) {
  TempDir dir;
  write_file(dir.file("one.aln"), pair("VVVV", "LLLL"));
  write_file(dir.file("two.aln"), pair("VVVVVAAAAA", "LLLLLGGGGG"));
  run_tool(dir.path, {"one.aln"});
  run_tool(dir.path, {"two.aln"});
  run_tool(dir.path, {"one.aln"});
  std::string table = read_file(dir.file("results.txt"));
  std::string row_one =
      "one.aln \t 4  \t 0 \t 4 \t 4 \t 4 \t 4  \t 4 \t 1.00  \t 0.000000\t "
      "0.000000 \t -0.00 \t 4 \t 4\t Below threshold: 15.45 \n";
  std::string row_two =
      "two.aln \t 10  \t 0 \t 5 \t 10 \t 5 \t 10  \t 5 \t 1.00  \t 0.000000\t "
      "0.000000 \t 5.42 \t 10 \t 10\t Below threshold: 15.74 \n";
  EXPECT_EQ(table, as_written(header + row_one + row_two + row_one));
}

TEST(EndToEnd, existing_table_gets_no_header) {
  // A results.txt of zero bytes is a case of its own: it exists, so it gets no header either.
  // Existence decides, not content.
  for (std::string before : {"", "earlier row\n"}) {
    TempDir dir;
    write_file(dir.file("results.txt"), before);
    write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
    run_tool(dir.path, {"x.aln"});
    std::string table = read_file(dir.file("results.txt"));
    // The path cell, x.aln with a space, tab and space, is 8 bytes long. It must start at 0 in the
    // empty table and at 12, right after the earlier row, in the other.
    EXPECT_EQ(table.substr(0, before.size() + 8), before + "x.aln \t ");
  }
}

TEST(EndToEnd, only_the_last_argument_is_read_and_named) {
  TempDir dir;
  write_file(dir.file("b.aln"), pair("VVVV", "LLLL"));
  auto run = run_tool(dir.path, {"a.aln", "b.aln"});
  // The a is the name of the first record that pair makes, not the argument a.aln, which is never
  // created.
  EXPECT_EQ(run.console.substr(0, as_written("a\n").size()), as_written("a\n"));
  EXPECT_EQ(
      read_file(dir.file("results.txt")).substr(as_written(header).size(), 8),
      "b.aln \t ");
}

// The row must repeat the argument byte for byte. One literal is split before es because e is a
// hex digit and would extend the escape in front of it.
TEST(EndToEnd, path_is_kept_verbatim_in_the_row) {
  // UTF-8 names, in directories of UTF-8 names too: on Windows they reach
  // the tool as wide characters, and the row holds them as UTF-8 again.
  const std::string donnees =
                        "donn\xC3\xA9"
                        "es",
                    protein = "\xE8\x9B\x8B\xE7\x99\xBD";
  for (std::string name :
       {std::string("with blanks.aln"), std::string("back\\slash.aln"),
        std::string("caf\xC3\xA9.aln"), std::string("sub/x.aln"),
        donnees + "/\xCE\xB1-\xCE\xB2.aln",
        protein + "/\xE5\xAF\xB9\xE9\xBD\x90.aln"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    for (const std::string& sub :
         {std::string("sub"), std::string("back"), donnees, protein})
      ::mkdir(dir.file(sub).c_str(), 0755);
    // On Windows a backslash separates directories, as a slash does.
    std::string file = name;
    // Only the path used to create the file changes; the tool still gets the backslash and the row
    // must still show it. Elsewhere a backslash is an ordinary character, so that file lies
    // directly in the directory.
    if (tool_under_test().windows)
      std::replace(file.begin(), file.end(), '\\', '/');
    write_file(dir.file(file), pair("VVVV", "LLLL"));
    auto run = run_tool(dir.path, {name});
    EXPECT_EQ(run.console.substr(0, as_written("a\n").size()),
              as_written("a\n"));
    std::string table = read_file(dir.file("results.txt"));
    // Sizes count bytes, so UTF-8 letters of two or three bytes are compared whole; the 3 covers
    // the space, tab and space that end the cell.
    EXPECT_EQ(table.substr(as_written(header).size(), name.size() + 3),
              name + " \t ");
  }
}

struct FailureCase {
  const char* name;
  std::string alignment;
  std::string console;
};

TEST(EndToEnd, unusable_records_get_a_message_and_no_row) {
  // The console shows how far reading got. A name is echoed even when cut short, and the residue
  // positions follow once the body is accepted. The message starts on its own line: a break is
  // added after 0 3, but not after a name whose own line break was already echoed. The body of
  // 2800 gaps reports its length, not its lack of residues, so the length limit takes precedence.
  const std::vector<FailureCase> cases = {
      {"empty file", "", "Alignment file ended before record 1 was complete\n"},
      {"file ends on the first marker", ">",
       "Alignment file ended before record 1 was complete\n"},
      {"first header cut short", ">seq one",
       "seq one\nAlignment file ended before record 1 was complete\n"},
      {"first body without star", ">a\nVVVV\n",
       "a\nAlignment file ended before record 1 was complete\n"},
      {"no second record", ">a\nVVVV*\n",
       "a\n0 3\nAlignment file ended before record 2 was complete\n"},
      {"second marker last", ">a\nVVVV*>",
       "a\n0 3\nAlignment file ended before record 2 was complete\n"},
      {"second header cut short", ">a\nVVVV*>b",
       "a\n0 3b\nAlignment file ended before record 2 was complete\n"},
      {"second body without star", ">a\nVVVV*>b\nLL",
       "a\n0 3b\nAlignment file ended before record 2 was complete\n"},
      {"first body too long", ">a\n" + repeat("A", 3000) + "*>b\nLL*",
       "a\nRecord 1 is longer than 2799 characters\n"},
      {"second body too long", ">a\nVV*>b\n" + repeat("-", 2800) + "*",
       "a\n0 1b\nRecord 2 is longer than 2799 characters\n"},
      {"gaps only", ">a\n----*>b\nLL*", "a\nRecord 1 holds no residue\n"},
      {"lower-case body", ">a\nVV*>b\nmklv*",
       "a\n0 1b\nRecord 2 holds no residue\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.aln"), c.alignment);
    auto run = run_tool(dir.path, {"x.aln"});
    // The tool reports these failures by text alone; its exit status stays 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console,
              expected_outcome("x.aln", c.alignment, {c.console, ""}).console);
    // The table was opened before reading: a new one keeps its header.
    EXPECT_EQ(read_file(dir.file("results.txt")), as_written(header));
  }
}

// Holds the limit from the accepting side, against the 2800 characters refused above. Positions
// count from 0, so the last of 2799 residues is at 2798.
TEST(EndToEnd, a_full_body_of_2799_is_accepted) {
  TempDir dir;
  std::string body = repeat("A", 2799);
  write_file(dir.file("x.aln"), pair(body, body));
  auto run = run_tool(dir.path, {"x.aln"});
  EXPECT_EQ(run.console, as_written("a\n0 2798b\n0 2798 \n\n   1.00  \n\n"));
}

TEST(EndToEnd, bad_paths_leave_the_table_untouched) {
  struct PathCase {
    const char* name;
    std::vector<std::string> args;
    std::string console;
  };
  const std::vector<PathCase> cases = {
      {"no argument", {}, "usage: hcapair ALIGNMENT_FILE\n"},
      {"missing file", {"missing.aln"}, "File failed to open\n"},
      {"directory", {"adir"}, "File failed to open\n"},
      {"tab in name", {"x\t.aln"}, "File name contains a tab or line break\n"},
      {"line feed in name",
       {"x\n.aln"},
       "File name contains a tab or line break\n"},
      {"carriage return in name",
       {"x\r.aln"},
       "File name contains a tab or line break\n"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each path is tried without a table and with one, since a refusal must neither create
    // results.txt nor change it.
    for (bool table_exists : {false, true}) {
      TempDir dir;
      ::mkdir(dir.file("adir").c_str(), 0755);
      // These files are created so that a missing file cannot explain the refusal; the message
      // must come from the check of the name.
      write_file(dir.file("x\t.aln"), pair("VVVV", "LLLL"));
      write_file(dir.file("x\n.aln"), pair("VVVV", "LLLL"));
      write_file(dir.file("x\r.aln"), pair("VVVV", "LLLL"));
      if (table_exists) write_file(dir.file("results.txt"), "kept\n");
      auto run = run_tool(dir.path, c.args);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.console, as_written(c.console));
      if (table_exists)
        EXPECT_EQ(read_file(dir.file("results.txt")), "kept\n");
      else
        EXPECT_FALSE(file_exists(dir.file("results.txt")));
    }
  }
}

// A folder under the table's name cannot be opened as a file. The message is the whole console
// output, with no record name before it, so the table is opened before the alignment is read.
TEST(EndToEnd, table_that_cannot_be_opened_is_reported) {
  TempDir dir;
  ::mkdir(dir.file("results.txt").c_str(), 0755);
  write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
  auto run = run_tool(dir.path, {"x.aln"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, as_written("Results file failed to open\n"));
}

TEST(EndToEnd, row_that_cannot_be_written_is_reported) {
  TempDir dir;
  // The device /dev/full can be opened but refuses writes for lack of space, so the failure comes
  // only after the results are on the console. The check is fatal because without the link the
  // tool would write an ordinary table.
  ASSERT_EQ(::symlink("/dev/full", dir.file("results.txt").c_str()), 0);
  write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
  auto run = run_tool(dir.path, {"x.aln"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, as_written("a\n0 3b\n0 30.000000 \n \n\n   1.00  \n\n"
                                    "Results file could not be written\n"));
}

// Mode 0200 allows appending but not reading, so the tool cannot open the table to look at it. The
// header then goes in after the old line instead of being left out.
TEST(EndToEnd, unreadable_table_counts_as_new) {
  // Permission bits do not bind root, so the table would be readable and get no header.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  TempDir dir;
  write_file(dir.file("results.txt"), "old\n");
  ::chmod(dir.file("results.txt").c_str(), 0200);
  write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
  run_tool(dir.path, {"x.aln"});
  ::chmod(dir.file("results.txt").c_str(), 0600);
  std::string table = read_file(dir.file("results.txt"));
  EXPECT_EQ(table.substr(0, 4 + as_written(header).size()),
            "old\n" + as_written(header));
}

}  // namespace
