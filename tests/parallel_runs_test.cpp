// Many runs appending to one table at once, as `xargs -P8 hcapair` does over
// a directory of alignments: the table must end with one header, as its first
// line, and exactly one intact row per run; the same when hcabatch processes
// append beside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair_test::as_written;
using hcapair_test::read_file;
using hcapair_test::repeat;
using hcapair_test::row_of;
using hcapair_test::TempDir;
using hcapair_test::write_file;

constexpr int worker_count = 10;
// A run under an emulator costs some 0.3 s of processor time, most of it in
// starting wine: there the test runs fewer runs a round and more rounds
// (tests/windows.cmake), since each round races anew to create the table.
const int run_count =
    hcapair_test::tool_under_test().emulator.empty() ? 400 : 150;

// Runs the tool once on `name` inside `dir`; returns its exit status, or -1
// when it did not exit normally.
int run_once(const std::string& dir, const std::string& name) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::FILE* null_out = std::freopen("/dev/null", "w", stdout);
    if (!null_out || ::chdir(dir.c_str()) != 0) ::_exit(127);
    hcapair_test::exec_tool({name});
  }
  return hcapair_test::wait_for(pid);
}

// Runs the binary on each of `names` in turn inside `dir`, once the gate
// opens; returns how many runs did not exit with status 0.
int run_batch(const std::string& dir, const std::vector<std::string>& names,
              int gate) {
  char ignored;
  while (::read(gate, &ignored, 1) > 0) {
  }
  // hcapair ends with status 0 on every path, but under wine about one start
  // in two thousand ends with status 1, with nothing on standard error and
  // no row: the program never ran to its end. Such a run is started once
  // more; had it written its row after all, the row would then appear twice
  // and the table check would fail.
  const bool emulated = !hcapair_test::tool_under_test().emulator.empty();
  int failures = 0;
  for (const std::string& name : names) {
    int status = run_once(dir, name);
    if (emulated && status == 1) status = run_once(dir, name);
    if (status != 0) ++failures;
  }
  return failures;
}

// Forks `count` workers, each running work(worker, gate) and exiting with
// its result; every worker blocks on the gate until it closes, so the first
// runs, the ones that race to create the table, start together. Expects
// every worker to end with status 0.
void run_workers_at_once(int count,
                         const std::function<int(int worker, int gate)>& work) {
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> workers;
  for (int worker = 0; worker < count; ++worker) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      int result = work(worker, gate[0]);
      ::_exit(result < 0 || result > 255 ? 255 : result);
    }
    workers.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : workers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a worker saw runs fail; status " << status;
  }
}

// The table starts with its header and holds exactly one intact row for each
// entry of `expected_rows` (path to row), and nothing else.
void expect_each_row_once(
    const std::string& table,
    const std::map<std::string, std::string>& expected_rows) {
  const std::string header = as_written(hcapair::results_header);
  ASSERT_EQ(table.compare(0, header.size(), header), 0)
      << "the table does not start with its header";
  ASSERT_EQ(table.back(), '\n');
  std::map<std::string, int> times_named;
  std::size_t rows = 0;
  for (std::size_t at = header.size(); at < table.size(); ++rows) {
    std::size_t end = table.find('\n', at) + 1;
    std::string row = table.substr(at, end - at);
    at = end;
    std::string name = row.substr(0, row.find(" \t "));
    auto expected = expected_rows.find(name);
    if (expected == expected_rows.end() || row != expected->second) {
      ADD_FAILURE() << "row " << rows + 1 << " is not intact: " << row;
      continue;
    }
    ++times_named[name];
  }
  EXPECT_EQ(rows, expected_rows.size());
  for (const auto& [name, row] : expected_rows)
    EXPECT_EQ(times_named[name], 1) << name;
}

TEST(ParallelRuns, table_stays_whole_when_many_runs_start_at_once) {
  TempDir dir;
  // Names and alignments vary so that rows differ in length and content; a
  // torn or interleaved row then cannot pass for an intact one.
  const std::vector<std::string> alignments = {
      ">a\nVVVVVAAAAA*\n>b\nLLLLLGGGGG*\n",
      ">a\n--MKPLVDE-AW*\n>b\nMMKP-IVEEXAW-*\n",
      ">a\nVVVV*\n>b\nLLLL*\n",
      ">a\n" + repeat("V", 40) + repeat("A", 60) + "*\n>b\n" + repeat("L", 40) +
          repeat("G", 60) + "*\n",
      ">a\nAKPE*\n>b\nGRPD*\n",
  };
  std::map<std::string, std::string> expected_rows;
  std::vector<std::vector<std::string>> batches(worker_count);
  for (int i = 0; i < run_count; ++i) {
    std::string name = "run-" + std::to_string(i) +
                       std::string(static_cast<std::size_t>(i % 9) * 7, 'n') +
                       ".aln";
    const std::string& alignment = alignments[i % alignments.size()];
    write_file(dir.file(name), alignment);
    expected_rows[name] = as_written(row_of(name, alignment));
    ASSERT_FALSE(expected_rows[name].empty()) << name;
    batches[i % worker_count].push_back(name);
  }

  run_workers_at_once(worker_count, [&](int worker, int gate) {
    return run_batch(dir.path, batches[static_cast<std::size_t>(worker)], gate);
  });

  expect_each_row_once(read_file(dir.file("results.txt")), expected_rows);

  // Nothing else is left behind, such as a half-made table under another
  // name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "results.txt" || expected_rows.count(name))
        << "left behind: " << name;
  }
}

// Runs hcabatch over the list file `list` inside `dir` once the gate opens;
// returns its exit status.
int run_hcabatch(const std::string& dir, const std::string& list, int gate) {
  char ignored;
  while (::read(gate, &ignored, 1) > 0) {
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    hcapair_test::exec_tool_named("HCABATCH_TEST_TOOL", HCABATCH_BINARY,
                                  {"-j2", "--files-from", list, "--quiet"});
  }
  return hcapair_test::wait_for(pid);
}

TEST(BatchParallelRuns, two_batches_and_single_runs_share_one_table) {
  TempDir dir;
  const std::vector<std::string> alignments = {
      ">a\nVVVVVAAAAA*\n>b\nLLLLLGGGGG*\n",
      ">a\n--MKPLVDE-AW*\n>b\nMMKP-IVEEXAW-*\n",
      ">a\n" + repeat("V", 40) + repeat("A", 60) + "*\n>b\n" + repeat("L", 40) +
          repeat("G", 60) + "*\n",
  };
  // Two lists for two hcabatch processes, and names for a stream of hcapair
  // runs beside them.
  std::map<std::string, std::string> expected_rows;
  std::string lists[2];
  std::vector<std::string> singles;
  for (int i = 0; i < 1000; ++i) {
    std::string name = "file-" + std::to_string(i) +
                       std::string(static_cast<std::size_t>(i % 5) * 9, 'n') +
                       ".aln";
    const std::string& alignment = alignments[i % alignments.size()];
    write_file(dir.file(name), alignment);
    expected_rows[name] = as_written(row_of(name, alignment));
    if (i % 10 == 9)
      singles.push_back(name);
    else
      lists[i % 2] += name + "\n";
  }
  write_file(dir.file("list-0"), lists[0]);
  write_file(dir.file("list-1"), lists[1]);

  run_workers_at_once(3, [&](int worker, int gate) {
    return worker < 2
               ? run_hcabatch(dir.path, "list-" + std::to_string(worker), gate)
               : run_batch(dir.path, singles, gate);
  });
  expect_each_row_once(read_file(dir.file("results.txt")), expected_rows);
}

}  // namespace
