// The results table when the system calls under it fail the way disks and
// file systems do, injected through the swappable POSIX calls: each case says
// what the run prints, and what the table holds afterwards: never a torn row,
// never a row without the header above it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/hcapair/run.h"
#include "platform/posix_calls.h"
#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair::posix_calls;
using hcapair::PosixCalls;
using hcapair_test::pair;
using hcapair_test::read_file;
using hcapair_test::TempDir;
using hcapair_test::write_file;

const std::string header = hcapair::results_header;
const std::string our_row = hcapair_test::vvvv_llll_row;
const std::string other_row = "other.aln \t ...\n";

// What the fakes do, counted per call so a fault can hit one call only.
struct Faults {
  int write_calls = 0;
  int fail_write = -1;   // this write call fails with write_error
  int write_error = 0;   // EINTR or ENOSPC
  int short_write = -1;  // this write call writes half of what it is given
  int link_error = 0;    // link fails with this; 0 lets it through
  bool rival_creates = false;  // before failing, another run makes the table
} faults;

PosixCalls real = hcapair::real_posix_calls();

long fake_write(int fd, const void* data, std::size_t size) {
  int call = faults.write_calls++;
  if (call == faults.fail_write) {
    errno = faults.write_error;
    return -1;
  }
  if (call == faults.short_write) size = size / 2;
  return real.write(fd, data, size);
}

int fake_link(const char* existing, const char* name) {
  if (faults.link_error == 0) return real.link(existing, name);
  if (faults.rival_creates) write_file(name, header + other_row);
  errno = faults.link_error;
  return -1;
}

struct Case {
  const char* name;
  Faults faults;
  bool table_exists;    // a table with a header and one row is there first
  std::string console;  // after the judged alignment's own text
  std::string table;    // the whole table afterwards
};

TEST(TableFaults, each_failure_keeps_the_table_whole_and_is_reported) {
  const std::string trace = "a\n" + hcapair_test::vvvv_llll_trace;
  const std::string earlier = header + other_row;
  // Write calls in a new table: 0 the header into the private file, 1 the row.
  // In an existing one: 0 the row.
  const Case cases[] = {
      {"interrupted row write is retried",
       {0, 1, EINTR},
       false,
       trace,
       header + our_row},
      {"interrupted header write is retried",
       {0, 0, EINTR},
       false,
       trace,
       header + our_row},
      {"short row write is completed",
       {0, -1, 0, 1},
       false,
       trace,
       header + our_row},
      {"short row write into an existing table",
       {0, -1, 0, 0},
       true,
       trace,
       earlier + our_row},
      {"full disk at the row",
       {0, 1, ENOSPC},
       false,
       trace + "Results file could not be written\n",
       header},
      {"full disk at the row of an existing table",
       {0, 0, ENOSPC},
       true,
       trace + "Results file could not be written\n",
       earlier},
      {"full disk at the header",
       {0, 0, ENOSPC},
       false,
       "Results file failed to open\n",
       ""},
      {"another run links its table first",
       {0, -1, 0, -1, EEXIST, true},
       false,
       trace,
       earlier + our_row},
      {"file system without hard links",
       {0, -1, 0, -1, EPERM},
       false,
       trace,
       header + our_row},
  };
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
    if (c.table_exists) write_file(dir.file("results.txt"), earlier);
    ASSERT_EQ(::chdir(dir.path.c_str()), 0);

    faults = c.faults;
    posix_calls().write = fake_write;
    posix_calls().link = fake_link;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* console = open_memstream(&text, &size);
    const char* argv[] = {"hcapair", "x.aln"};
    int status = hcapair::run(2, argv, console);
    std::fclose(console);
    posix_calls() = real;
    std::string printed(text, size);
    std::free(text);
    ASSERT_EQ(::chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, c.console);
    EXPECT_EQ(read_file(dir.file("results.txt")), c.table);
    // No private header file is left behind, whatever failed.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"x.aln"};
    if (!c.table.empty()) expected.insert(expected.begin(), "results.txt");
    EXPECT_EQ(left, expected);
  }
}

}  // namespace
