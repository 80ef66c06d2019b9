// Where hcabatch's outputs go, run as a user runs it: - is standard output
// for each of them and only one may write there; --write-pairs into a folder
// that takes no files fails once, before anything is judged; --summary
// gives the totals of the summary line; and the JSON Lines, written as they
// come to a private file beside the target, replace the target whole or
// leave it as it was, whatever write fails (injected through the platform's
// calls, fault_calls.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "apps/hcabatch/options.h"
#include "apps/hcabatch/run.h"
#include "fault_calls.h"
#include "tool_runner.h"

namespace {

using fault_test::Fault;
using fault_test::Faults;
using hcapair_test::as_written;
using hcapair_test::file_exists;
using hcapair_test::names_in;
using hcapair_test::read_file;
using hcapair_test::run_batch;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;

// A multiple alignment of `rows` sequences: `rows` - 1 pairs, the first
// sequence against each other one.
std::string family(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i)
    text += ">s" + std::to_string(i) + "\nMKVLAAGIVL" +
            std::string(i % 2 ? "LLFYWGR" : "-LFYWGK") + "\n";
  return text;
}

const std::string one_pair = ">a\nVVVVLLLL*\n>b\nLLLLVVVV*\n";

TEST(BatchOutputs, dash_is_standard_output_for_every_output) {
  struct Case {
    const char* option;
    bool whole_run;  // the file is made even when no file opens
  };
  for (const Case& c : {Case{"--table", false}, Case{"--jsonl", true},
                        Case{"--summary", true}}) {
    SCOPED_TRACE(c.option);
    TempDir dir;
    write_file(dir.file("m.fa"), family(4));
    write_file(dir.file("x.aln"), one_pair);
    const std::vector<std::string> files = {"m.fa", "missing.aln", "x.aln"};
    std::vector<std::string> args = {"-q", c.option, "out"};
    args.insert(args.end(), files.begin(), files.end());
    ToolRun into_file = run_batch(dir.path, args);
    EXPECT_EQ(into_file.status, 1) << into_file.errors;
    std::string bytes = read_file(dir.file("out"));
    ASSERT_FALSE(bytes.empty());

    args[2] = "-";
    ToolRun run = run_batch(dir.path, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, bytes);
    EXPECT_EQ(run.errors, into_file.errors);
    EXPECT_FALSE(file_exists(dir.file("-")));
  }
}

TEST(BatchOutputs, two_outputs_on_standard_output_are_refused) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--table", "-", "--trace"}, "--trace and --table -"},
      {{"--trace", "--jsonl", "-"}, "--trace and --jsonl -"},
      {{"--jsonl", "-", "--table", "-"}, "--table - and --jsonl -"},
      {{"--summary", "-", "--jsonl", "-"}, "--jsonl - and --summary -"},
      {{"--summary", "-", "--table", "-", "--jsonl", "-", "--trace"},
       "--trace and --table -"},
  };
  for (const auto& [options, said] : cases) {
    SCOPED_TRACE(said);
    TempDir dir;
    write_file(dir.file("x.aln"), one_pair);
    std::vector<std::string> args = options;
    args.push_back("x.aln");
    ToolRun run = run_batch(dir.path, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.errors,
              as_written("hcabatch: " + said +
                         " both write to standard output\n"
                         "usage: hcabatch [options] FILE...  (hcabatch --help "
                         "for more)\n"));
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"x.aln"});
  }
}

// One line for the folder, not one per pair, and nothing judged: no table,
// no JSON Lines.
TEST(BatchOutputs, write_pairs_where_no_file_can_go_fails_once) {
  struct Case {
    const char* folder;
    std::string said;  // after "hcabatch: FOLDER: " ("" on Windows)
  };
  const Case cases[] = {
      {"missing",
       "--write-pairs cannot write there (No such file or "
       "directory)\n"},
      {"x.aln", "--write-pairs cannot write there (Not a directory)\n"},
      {"missing/deeper",
       "--write-pairs cannot write there (No such file or "
       "directory)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TempDir dir;
    write_file(dir.file("m.fa"), family(40));
    write_file(dir.file("x.aln"), one_pair);
    ToolRun run = run_batch(dir.path, {"--write-pairs", c.folder, "--jsonl",
                                       "x.jsonl", "m.fa", "x.aln"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console, "");
    std::string start = "hcabatch: " + std::string(c.folder) + ": ";
    if (hcapair_test::tool_under_test().windows)
      EXPECT_EQ(
          run.errors.rfind(start + "--write-pairs cannot write there (", 0), 0u)
          << run.errors;
    else
      EXPECT_EQ(run.errors, start + c.said);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1);
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"m.fa", "x.aln"}));
  }

  // Standard output holds no files: a usage error.
  TempDir dir;
  ToolRun run = run_batch(dir.path, {"--write-pairs", "-", "x.aln"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("\nusage: hcabatch"), std::string::npos);
}

// The summary file holds what the summary line says, --quiet or not.
TEST(BatchOutputs, summary_file_gives_the_summary_lines_totals) {
  struct Case {
    std::vector<std::string> files;
    bool resume;
    std::string line;
    std::string record;
  };
  const Case cases[] = {
      {{"x.aln", "missing.aln", "x.aln"},
       false,
       "2 files judged, 1 failed, 2 rows written",
       "judged=2\nfailed=1\nrows_written=2\nskipped=0\nunit=files\n"},
      {{"m.fa", "x.aln", "missing.aln"},
       false,
       "4 pairs judged, 1 failed, 4 rows written",
       "judged=4\nfailed=1\nrows_written=4\nskipped=0\nunit=pairs\n"},
      // Resumed over the table of the same files: all skipped.
      {{"m.fa", "x.aln", "missing.aln"},
       true,
       "0 pairs judged, 1 failed, 0 rows written, 4 skipped as in the table",
       "judged=0\nfailed=1\nrows_written=0\nskipped=4\nunit=pairs\n"},
  };
  TempDir dir;
  write_file(dir.file("m.fa"), family(4));
  write_file(dir.file("x.aln"), one_pair);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> args = {"--summary", "s.txt"};
    if (c.resume) args.push_back("--resume");
    args.insert(args.end(), c.files.begin(), c.files.end());
    if (!c.resume) std::remove(dir.file("results.txt").c_str());
    ToolRun run = run_batch(dir.path, args);
    EXPECT_EQ(run.status, 1);
    std::string said = as_written("hcabatch: " + c.line + "\n");
    EXPECT_EQ(run.errors.substr(run.errors.size() - said.size()), said);
    EXPECT_EQ(read_file(dir.file("s.txt")), c.record);

    args.insert(args.begin(), "-q");
    if (!c.resume) std::remove(dir.file("results.txt").c_str());
    run = run_batch(dir.path, args);
    EXPECT_EQ(run.errors.find(" judged, "), std::string::npos);
    EXPECT_EQ(read_file(dir.file("s.txt")), c.record);
  }
}

struct InProcess {
  int status;
  std::string console, errors;
};

// hcabatch run in this process, its system calls failing as `faults` says.
InProcess run_here(const hcapair::BatchOptions& options, const Faults& faults) {
  TempDir streams;
  std::FILE* console = std::fopen(streams.file("out").c_str(), "wb");
  std::FILE* errors = std::fopen(streams.file("err").c_str(), "wb");
  fault_test::use_fakes(faults);
  int status = hcapair::run_batch(options, console, errors);
  fault_test::use_real_calls();
  std::fclose(console);
  std::fclose(errors);
  return {status, read_file(streams.file("out")),
          read_file(streams.file("err"))};
}

// The JSON Lines of many pairs go out in several writes while the batch
// runs (the table goes to standard output, so that they are the only
// writes): whichever fails, the target keeps its earlier bytes, no private
// file stays, the failure is said once and the batch still writes every
// row.
TEST(BatchOutputs, json_lines_that_fail_leave_the_target_as_it_was) {
  TempDir dir;
  write_file(dir.file("m.fa"), family(4000));
  hcapair::BatchOptions options;
  options.files = {dir.file("m.fa")};
  options.table = "-";
  options.jsonl = dir.file("out.jsonl");
  options.quiet = true;
  options.jobs = 1;
  const std::string earlier = "{\"earlier\": true}\n";
  // The whole run first: its rows, and the records as they land.
  InProcess whole = run_here(options, Faults{});
  ASSERT_EQ(whole.status, 0) << whole.errors;
  std::string records = read_file(options.jsonl);
  // Several writes: records go out a megabyte at a time.
  ASSERT_GT(records.size(), std::size_t{3} << 20);

  struct Case {
    const char* name;
    Faults faults;
    Fault said;
    bool was_there;  // the target holds `earlier` first, else is missing
  };
  Faults first, later, rename, sync;
  first.fail_write = 0;
  first.write_fault = Fault::disk_full;
  later.fail_write = 2;
  later.write_fault = Fault::disk_full;
  rename.rename_fault = Fault::io_error;
  sync.sync_fault = Fault::io_error;
  const Case cases[] = {
      {"first write", first, Fault::disk_full, true},
      {"a write after some went in", later, Fault::disk_full, true},
      {"a write after some went in, no target before", later, Fault::disk_full,
       false},
      {"rename refused", rename, Fault::io_error, true},
      {"sync refused", sync, Fault::io_error, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.was_there)
      write_file(options.jsonl, earlier);
    else
      std::remove(options.jsonl.c_str());
    InProcess run = run_here(options, c.faults);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "hcabatch: " + options.jsonl + ": " +
                              fault_test::described(c.said) + "\n");
    EXPECT_EQ(run.console, whole.console);
    EXPECT_EQ(read_file(options.jsonl), c.was_there ? earlier : "");
    std::vector<std::string> names = {"m.fa"};
    if (c.was_there) names.push_back("out.jsonl");
    EXPECT_EQ(names_in(dir.path), names);
  }

  // A short write is carried on: the same records.
  Faults short_write;
  short_write.short_write = 1;
  InProcess run = run_here(options, short_write);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(options.jsonl), records);
}

// A device or FIFO named as a whole-file output is written to, not replaced
// by the private file: run as root, the rename would turn /dev/null into a
// regular file for every program on the machine. Each output of both
// programs, into a FIFO read as the program writes (its bytes those of the
// same run into a file) and, as root, into a device node of /dev/null's
// own numbers made for the test.
TEST(BatchOutputs, a_device_or_fifo_is_written_to_not_replaced) {
  struct Case {
    const char* variable;
    const char* binary;
    std::vector<std::string> args;  // "out" is the output
  };
  const Case cases[] = {
      {"HCABATCH_TEST_TOOL",
       HCABATCH_BINARY,
       {"-q", "--table", "t.txt", "--jsonl", "out", "x.aln"}},
      {"HCABATCH_TEST_TOOL",
       HCABATCH_BINARY,
       {"-q", "--table", "t.txt", "--summary", "out", "x.aln"}},
      {"HCAPLOT_TEST_TOOL", HCAPLOT_BINARY, {"pair", "x.aln", "-o", "out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 2]);
    TempDir dir;
    write_file(dir.file("x.aln"), one_pair);
    ToolRun into_file =
        hcapair_test::run_tool_named(c.variable, c.binary, dir.path, c.args);
    ASSERT_EQ(into_file.status, 0) << into_file.errors;
    const std::string expected = read_file(dir.file("out"));
    ASSERT_FALSE(expected.empty());
    const std::vector<std::string> names = names_in(dir.path);
    std::remove(dir.file("out").c_str());

    // The FIFO held open at both ends by the test, so that reading ends
    // once the test lets go of its end, whatever the program did with it.
    ASSERT_EQ(mkfifo(dir.file("out").c_str(), 0600), 0);
    int read_end = open(dir.file("out").c_str(), O_RDONLY | O_NONBLOCK);
    int held_end = open(dir.file("out").c_str(), O_WRONLY);
    ASSERT_GE(read_end, 0);
    ASSERT_GE(held_end, 0);
    fcntl(read_end, F_SETFL, 0);
    std::string got;
    std::thread reader([&] {
      char buffer[4096];
      for (ssize_t n; (n = read(read_end, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    });
    ToolRun into_fifo =
        hcapair_test::run_tool_named(c.variable, c.binary, dir.path, c.args);
    close(held_end);
    reader.join();
    close(read_end);
    EXPECT_EQ(into_fifo.status, 0) << into_fifo.errors;
    EXPECT_EQ(got, expected);
    struct stat after;
    ASSERT_EQ(lstat(dir.file("out").c_str(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode));
    EXPECT_EQ(names_in(dir.path), names);  // no private file left beside it
    std::remove(dir.file("out").c_str());

    if (geteuid() != 0) continue;  // only root makes device nodes
    ASSERT_EQ(mknod(dir.file("out").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ToolRun into_device =
        hcapair_test::run_tool_named(c.variable, c.binary, dir.path, c.args);
    EXPECT_EQ(into_device.status, 0) << into_device.errors;
    ASSERT_EQ(lstat(dir.file("out").c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device became a file";
  }
}

}  // namespace
