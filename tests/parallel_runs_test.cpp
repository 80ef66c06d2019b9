// Many runs appending to one table at once, as `xargs -P8 hcapair` does over
// a directory of alignments: the table must end with one header, as its first
// line, and exactly one intact row per run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair_test::as_written;
using hcapair_test::read_file;
using hcapair_test::repeat;
using hcapair_test::TempDir;
using hcapair_test::write_file;

constexpr int worker_count = 10;
// A run under an emulator costs some 0.3 s of processor time, most of it in
// starting wine: there the test runs fewer runs a round and more rounds
// (tests/windows.cmake), since each round races anew to create the table.
const int run_count =
    hcapair_test::tool_under_test().emulator.empty() ? 400 : 150;

// The row a run over `path` holding `alignment` appends, from the judge
// itself: this test is about the table staying whole, not about the values.
std::string row_for(const std::string& path, const std::string& alignment) {
  auto judgement = std::make_unique<hcapair::Judgement>();
  hcapair::judge_bytes(alignment, *judgement);
  if (judgement->stop != hcapair::Stop::none) return "";
  return hcapair::format_results_row(path.c_str(), *judgement);
}

// Runs the binary on each of `names` in turn inside `dir`, once the gate
// opens; returns how many runs did not exit with status 0.
int run_batch(const std::string& dir, const std::vector<std::string>& names,
              int gate) {
  char ignored;
  while (::read(gate, &ignored, 1) > 0) {
  }
  int failures = 0;
  for (const std::string& name : names) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::FILE* null_out = std::freopen("/dev/null", "w", stdout);
      if (!null_out || ::chdir(dir.c_str()) != 0) ::_exit(127);
      hcapair_test::exec_tool({name});
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      ++failures;
  }
  return failures;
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
    expected_rows[name] = as_written(row_for(name, alignment));
    ASSERT_FALSE(expected_rows[name].empty()) << name;
    batches[i % worker_count].push_back(name);
  }

  // Every worker blocks on the gate until it closes, so the first runs, the
  // ones that race to create the table, start together.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> workers;
  for (const auto& batch : batches) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      int failures = run_batch(dir.path, batch, gate[0]);
      ::_exit(failures > 255 ? 255 : failures);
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

  std::string table = read_file(dir.file("results.txt"));
  const std::string header = as_written(hcapair::results_header);
  ASSERT_EQ(table.compare(0, header.size(), header), 0)
      << "the table does not start with its header";
  ASSERT_EQ(table.back(), '\n');
  std::map<std::string, int> times_named;
  int rows = 0;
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
  EXPECT_EQ(rows, run_count);
  for (const auto& [name, row] : expected_rows)
    EXPECT_EQ(times_named[name], 1) << name;

  // Nothing else is left behind, such as a half-made table under another
  // name.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "results.txt" || expected_rows.count(name))
        << "left behind: " << name;
  }
}

}  // namespace
