// The results table, whole files and lists when the system calls under them
// fail the way disks and file systems do, injected through the swappable
// POSIX calls (so the cases hold as root too): each case says what the run
// prints, and what the files hold afterwards: never a torn row, never a row
// without the header above it, never a half-written file or a private file
// left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/hcabatch/options.h"
#include "apps/hcabatch/run.h"
#include "apps/hcapair/run.h"
#include "platform/platform.h"
#include "platform/posix_calls.h"
#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair::posix_calls;
using hcapair::PosixCalls;
using hcapair_test::names_in;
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
  int read_open_error = 0;     // opening the table for reading fails so
  int rename_error = 0;        // rename fails with this
  int stall_write = -1;        // this write call writes nothing, no error
  int list_fd = -1;            // the list's descriptor, once opened
  int list_reads = 0;          // reads of the list so far
  int sync_error = 0;          // fsync of a file fails with this
} faults;

PosixCalls real = hcapair::real_posix_calls();

long fake_write(int fd, const void* data, std::size_t size) {
  int call = faults.write_calls++;
  if (call == faults.fail_write) {
    errno = faults.write_error;
    return -1;
  }
  if (call == faults.short_write) size = size / 2;
  if (call == faults.stall_write) return 0;
  return real.write(fd, data, size);
}

int fake_link(const char* existing, const char* name) {
  if (faults.link_error == 0) return real.link(existing, name);
  if (faults.rival_creates) write_file(name, header + other_row);
  errno = faults.link_error;
  return -1;
}

int fake_open(const char* path, int flags, unsigned mode) {
  bool reading = (flags & O_ACCMODE) != O_WRONLY;
  if (reading && faults.read_open_error != 0 &&
      std::string(path) == "results.txt") {
    errno = faults.read_open_error;
    return -1;
  }
  int fd = real.open(path, flags, mode);
  if (reading && std::string(path) == "list") faults.list_fd = fd;
  return fd;
}

int fake_rename(const char* from, const char* to) {
  if (faults.rename_error == 0) return real.rename(from, to);
  errno = faults.rename_error;
  return -1;
}

// The list's first read hands out its first two lines only; the next fails.
long fake_read(int fd, void* buffer, std::size_t size) {
  if (fd != faults.list_fd) return real.read(fd, buffer, size);
  if (faults.list_reads++ > 0) {
    errno = EIO;
    return -1;
  }
  const std::string first = "a.aln\nb.aln\n";
  std::copy(first.begin(), first.end(), static_cast<char*>(buffer));
  return static_cast<long>(first.size());
}

int fake_sync(int fd) {
  if (faults.sync_error == 0) return real.sync(fd);
  errno = faults.sync_error;
  return -1;
}

int never_a_terminal(int) { return 0; }

// The calls a whole-file write makes, in order, each named by what it is
// made on: "file" for the private file, "folder" for the target's folder.
std::vector<std::string> calls_made;
int private_fd = -1, folder_fd = -1;

std::string on(int fd) {
  return fd == private_fd ? "file" : fd == folder_fd ? "folder" : "other";
}

int logged_open(const char* path, int flags, unsigned mode) {
  int fd = real.open(path, flags, mode);
  if (flags & O_DIRECTORY) {
    folder_fd = fd;
    calls_made.push_back("open folder");
  } else {
    private_fd = fd;
    calls_made.push_back("open file");
  }
  return fd;
}
long logged_write(int fd, const void* data, std::size_t size) {
  calls_made.push_back("write " + on(fd));
  return real.write(fd, data, size);
}
int logged_sync(int fd) {
  calls_made.push_back("fsync " + on(fd));
  return real.sync(fd);
}
// A closed descriptor's number is free for the next open: forgotten here.
int logged_close(int fd) {
  calls_made.push_back("close " + on(fd));
  if (fd == private_fd) private_fd = -1;
  if (fd == folder_fd) folder_fd = -1;
  return real.close(fd);
}
int logged_rename(const char* from, const char* to) {
  calls_made.push_back("rename");
  return real.rename(from, to);
}

// What `write` writes into a stream, as bytes.
template <typename Write>
std::string captured(Write write) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  write(stream);
  std::fclose(stream);
  std::string bytes(text, size);
  std::free(text);
  return bytes;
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
      // Present, but refused for reading while appending is allowed: the
      // table counts as new and gains a header below its rows.
      {"existing table that cannot be read",
       {0, -1, 0, -1, 0, false, EACCES},
       true,
       trace,
       earlier + header + our_row},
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
    posix_calls().open = fake_open;
    posix_calls().write = fake_write;
    posix_calls().link = fake_link;
    const char* argv[] = {"hcapair", "x.aln"};
    int status = -1;
    std::string printed = captured(
        [&](std::FILE* console) { status = hcapair::run(2, argv, console); });
    posix_calls() = real;
    ASSERT_EQ(::chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, c.console);
    EXPECT_EQ(read_file(dir.file("results.txt")), c.table);
    // No private header file is left behind, whatever failed.
    std::vector<std::string> expected = {"x.aln"};
    if (!c.table.empty()) expected.insert(expected.begin(), "results.txt");
    EXPECT_EQ(names_in(dir.path), expected);
  }
}

TEST(TableFaults, whole_file_that_fails_leaves_the_target_as_it_was) {
  struct WholeCase {
    const char* name;
    Faults faults;
  };
  // Write call 0 is the private file's only write.
  const WholeCase cases[] = {
      {"full disk at the write", {0, 0, ENOSPC}},
      {"write that makes no progress", {0, -1, 0, -1, 0, false, 0, 0, 0}},
      {"rename refused", {0, -1, 0, -1, 0, false, 0, EIO}},
      {"file sync refused", {0, -1, 0, -1, 0, false, 0, 0, -1, -1, 0, EIO}},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("out.svg"), "earlier picture");
    faults = c.faults;
    posix_calls().write = fake_write;
    posix_calls().rename = fake_rename;
    posix_calls().sync = fake_sync;
    std::string error;
    bool written =
        hcapair::write_whole_file(dir.file("out.svg").c_str(), "new", error);
    posix_calls() = real;
    EXPECT_FALSE(written);
    EXPECT_NE(error, "");
    EXPECT_EQ(read_file(dir.file("out.svg")), "earlier picture");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.svg"});
  }
}

// The bytes reach the disk before the name does, and the name before the
// write reports success.
TEST(TableFaults, whole_file_is_synced_before_its_rename_and_the_folder_after) {
  TempDir dir;
  write_file(dir.file("out.svg"), "earlier picture");
  calls_made.clear();
  private_fd = folder_fd = -1;
  posix_calls().open = logged_open;
  posix_calls().write = logged_write;
  posix_calls().sync = logged_sync;
  posix_calls().close = logged_close;
  posix_calls().rename = logged_rename;
  std::string error;
  bool written =
      hcapair::write_whole_file(dir.file("out.svg").c_str(), "new", error);
  posix_calls() = real;
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(calls_made,
            (std::vector<std::string>{"open file", "write file", "fsync file",
                                      "close file", "rename", "open folder",
                                      "fsync folder", "close folder"}));
  EXPECT_EQ(read_file(dir.file("out.svg")), "new");
}

// A folder that cannot be opened or synced (some file systems refuse) does
// not fail a write whose new bytes are already in place.
TEST(TableFaults, whole_file_written_where_the_folder_cannot_be_synced) {
  for (bool opens : {false, true}) {
    SCOPED_TRACE(opens ? "folder sync refused" : "folder open refused");
    TempDir dir;
    private_fd = folder_fd = -1;
    if (opens) {
      posix_calls().open = logged_open;
      posix_calls().sync = [](int fd) {
        if (fd != folder_fd) return real.sync(fd);
        errno = EINVAL;
        return -1;
      };
    } else {
      posix_calls().open = [](const char* path, int flags, unsigned mode) {
        if (!(flags & O_DIRECTORY)) return real.open(path, flags, mode);
        errno = EINVAL;
        return -1;
      };
    }
    std::string error;
    bool written =
        hcapair::write_whole_file(dir.file("out.svg").c_str(), "new", error);
    posix_calls() = real;
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(read_file(dir.file("out.svg")), "new");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.svg"});
  }
}

TEST(TableFaults, list_that_fails_midway_stops_the_batch_after_its_rows) {
  TempDir dir;
  for (const char* name : {"a.aln", "b.aln", "c.aln"})
    write_file(dir.file(name), pair("VVVV", "LLLL"));
  write_file(dir.file("list"), "a.aln\nb.aln\nc.aln\n");
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  ASSERT_EQ(::chdir(dir.path.c_str()), 0);

  hcapair::BatchOptions options;
  options.files_from = "list";
  options.table = "results.txt";
  for (std::size_t jobs : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    std::remove("results.txt");
    options.jobs = jobs;
    faults = Faults{};
    posix_calls().open = fake_open;
    posix_calls().read = fake_read;
    posix_calls().isatty = never_a_terminal;
    int status = -1;
    std::string said = captured([&](std::FILE* errors) {
      std::FILE* console = std::tmpfile();
      status = hcapair::run_batch(options, console, errors);
      std::fclose(console);
    });
    posix_calls() = real;

    EXPECT_EQ(status, 2);
    EXPECT_EQ(said,
              "hcabatch: list: Input/output error\n"
              "hcabatch: 2 files judged, 0 failed, 2 rows written\n");
    std::string row_a = our_row, row_b = our_row;
    row_a[0] = 'a';
    row_b[0] = 'b';
    EXPECT_EQ(read_file("results.txt"), header + row_a + row_b);
  }
  ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace
