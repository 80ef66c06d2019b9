// The native judge on alignments already in memory: judgement, console text
// and results row for each file, as the Python module's judge() makes them,
// timed over whole rounds. The files are read once, before timing.
//
//   hcapair_judge_memory ROUNDS FILE...
//
// Prints the median over the rounds of the processor time per alignment, in
// nanoseconds (processor time, not wall time, so that other work on a busy
// machine counts less), and a checksum of the bytes made (so no work is
// skipped).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "platform/platform.h"
#include "report/console.h"
#include "report/results_table.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: hcapair_judge_memory ROUNDS FILE...\n", stderr);
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  std::vector<std::string> names, files;
  for (int i = 2; i < argc; ++i) {
    std::string bytes, error;
    if (!hcapair::read_whole_file(argv[i], bytes, error)) {
      std::fprintf(stderr, "hcapair_judge_memory: %s: %s\n", argv[i],
                   error.c_str());
      return 1;
    }
    names.push_back(argv[i]);
    files.push_back(std::move(bytes));
  }
  auto judgement = std::make_unique<hcapair::Judgement>();
  std::vector<double> per_file;
  std::size_t checksum = 0;
  for (int round = 0; round < rounds; ++round) {
    std::clock_t start = std::clock();
    for (std::size_t i = 0; i < files.size(); ++i) {
      hcapair::judge_bytes(files[i], *judgement);
      std::string console = hcapair::console_text(*judgement);
      std::string row;
      if (judgement->stop == hcapair::Stop::none)
        row = hcapair::format_results_row(names[i].c_str(), *judgement);
      checksum += console.size() + row.size();
    }
    double took = double(std::clock() - start) / CLOCKS_PER_SEC * 1e9;
    per_file.push_back(took / files.size());
  }
  std::sort(per_file.begin(), per_file.end());
  std::printf("%.1f %zu\n", per_file[per_file.size() / 2], checksum);
  return 0;
}
