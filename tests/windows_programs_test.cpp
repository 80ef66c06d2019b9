// What only the Windows builds of hcabatch and hcaplot do, run under the
// emulator against the .exe files that HCABATCH_TEST_TOOL and
// HCAPLOT_TEST_TOOL name: hcabatch expands its own wildcards and reads lists
// written by Windows tools (a byte-order mark, CR LF line ends), and hcaplot
// writes the very bytes the Linux build writes. Without a Windows build these
// tests are skipped; the rules under them are tested natively in
// batch_units_test.cpp and rules_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "alignment/text_mode.h"
#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair_test::as_written;
using hcapair_test::pair;
using hcapair_test::read_file;
using hcapair_test::row_of;
using hcapair_test::run_batch;
using hcapair_test::run_tool_named;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;

#define SKIP_WITHOUT_WINDOWS_BUILD()                                  \
  if (!hcapair_test::tool_under_test().windows)                       \
  GTEST_SKIP() << "needs the Windows builds (HCAPAIR_TEST_TOOL, "     \
                  "HCABATCH_TEST_TOOL and HCAPLOT_TEST_TOOL, set by " \
                  "tests/windows.cmake)"

const std::string one = pair("VVVV", "LLLL");
const std::string two = pair("VVVVVAAAAA", "LLLLLGGGGG");

// The table hcapair.exe leaves after judging each (path, alignment) in turn:
// its header and rows as the Windows build writes them.
std::string table_of(
    const std::vector<std::pair<std::string, std::string>>& judged) {
  std::string table = hcapair::results_header;
  for (const auto& [path, alignment] : judged) table += row_of(path, alignment);
  return as_written(table);
}

TEST(WindowsPrograms, hcabatch_expands_wildcards_in_the_last_component) {
  SKIP_WITHOUT_WINDOWS_BUILD();
  TempDir dir;
  ::mkdir(dir.file("data").c_str(), 0755);
  const std::string accented = "\xC3\xA9.aln";  // after every ASCII name
  for (const std::string name : {"b.aln", "A.aln", "ab.aln", "x.alnx"})
    write_file(dir.file("data/" + name), one);
  write_file(dir.file("data/" + accented), two);

  ToolRun run = run_batch(dir.path, {"-j2", "data\\*.aln", "data\\?.ALN",
                                     "data\\*.none", "data/" + accented});
  EXPECT_EQ(run.status, 1);
  // In the byte order of the names, case apart in matching only; '?' is one
  // character, two bytes in the accented name; x.alnx does not match *.aln,
  // whatever its short name.
  EXPECT_EQ(read_file(dir.file("results.txt")),
            table_of({{"data\\A.aln", one},
                      {"data\\ab.aln", one},
                      {"data\\b.aln", one},
                      {"data\\" + accented, two},
                      {"data\\A.aln", one},
                      {"data\\b.aln", one},
                      {"data\\" + accented, two},
                      {"data/" + accented, two}}));
  // The reason in brackets is Windows's own wording.
  const std::string failed = "hcabatch: data\\*.none: File failed to open (";
  const std::string summary =
      as_written(")\nhcabatch: 8 files judged, 1 failed, 8 rows written\n");
  EXPECT_EQ(run.errors.rfind(failed, 0), 0u) << run.errors;
  EXPECT_GT(run.errors.size(), failed.size() + summary.size());
  EXPECT_EQ(run.errors.substr(run.errors.size() - summary.size()), summary);

  // hcapair keeps its contract: the argument is a file name, as given.
  ToolRun pair_run = hcapair_test::run_tool(dir.path, {"data\\*.aln"});
  EXPECT_EQ(pair_run.console, as_written("File failed to open\n"));
}

TEST(WindowsPrograms, hcabatch_reads_lists_as_windows_tools_write_them) {
  SKIP_WITHOUT_WINDOWS_BUILD();
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string list;
    bool null;
  };
  const std::vector<Case> cases = {
      {"byte-order mark, CR LF", bom + "a.aln\r\nb.aln\r\n", false},
      {"byte-order mark, blank lines", bom + "\r\na.aln\r\n\r\nb.aln", false},
      {"LF only", "a.aln\nb.aln\n", false},
      {"byte-order mark, NUL-terminated", bom + "a.aln" + '\0' + "b.aln" + '\0',
       true},
  };
  for (const Case& c : cases) {
    for (bool from_stdin : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (from_stdin ? ", stdin" : ", file"));
      TempDir dir;
      write_file(dir.file("a.aln"), one);
      write_file(dir.file("b.aln"), two);
      write_file(dir.file("list"), c.list);
      std::vector<std::string> args = {"--quiet", "--files-from",
                                       from_stdin ? "-" : "list"};
      if (c.null) args.push_back("-0");
      ToolRun run = run_batch(dir.path, args, from_stdin ? c.list : "");
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(read_file(dir.file("results.txt")),
                table_of({{"a.aln", one}, {"b.aln", two}}));
    }
  }
}

TEST(WindowsPrograms, hcaplot_writes_the_bytes_the_linux_build_writes) {
  SKIP_WITHOUT_WINDOWS_BUILD();
  const std::string table =
      hcapair::results_header + row_of("x.aln", two) + row_of("y.aln", one);
  // The Linux build is given the table with LF rows; the Windows build the
  // same, and then with CR LF rows.
  TempDir on_linux, lf, crlf;
  for (const TempDir* dir : {&on_linux, &lf, &crlf}) {
    write_file(dir->file("x.aln"), two);
    write_file(dir->file("t.txt"), table);
  }
  write_file(crlf.file("t.txt"), hcapair::text_mode_written(table));
  const std::vector<std::vector<std::string>> calls = {
      {"pair", "x.aln"},
      {"pair", "x.aln", "--width", "7"},
      {"table", "t.txt"},
  };
  for (const std::vector<std::string>& args : calls) {
    std::string shown;
    for (const std::string& a : args) shown += " " + a;
    SCOPED_TRACE("hcaplot" + shown);
    ToolRun expected =
        hcapair_test::run_program(HCAPLOT_BINARY, on_linux.path, args);
    ASSERT_EQ(expected.status, 0);
    for (const TempDir* dir : {&lf, &crlf}) {
      ToolRun to_stdout =
          run_tool_named("HCAPLOT_TEST_TOOL", HCAPLOT_BINARY, dir->path, args);
      EXPECT_EQ(to_stdout.status, 0);
      EXPECT_TRUE(to_stdout.console == expected.console)
          << "standard output differs";
      std::vector<std::string> to_file = args;
      to_file.insert(to_file.end(), {"-o", "out.svg"});
      ToolRun written = run_tool_named("HCAPLOT_TEST_TOOL", HCAPLOT_BINARY,
                                       dir->path, to_file);
      EXPECT_EQ(written.status, 0);
      EXPECT_TRUE(read_file(dir->file("out.svg")) == expected.console)
          << "the file differs";
    }
  }
}

}  // namespace
