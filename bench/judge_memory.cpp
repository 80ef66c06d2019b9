// The native judge on alignments already in memory, timed over whole rounds:
// the judgement and the results row of each file, as the page's worker makes
// them, and with --console the console text too, as the Python module's
// judge() makes it. The files are read once, before timing.
//
//   hcapair_judge_memory [--console] ROUNDS FILE...
//
// Prints the median and the best round's processor time per alignment in
// nanoseconds (processor time, not wall time, so that other work on a busy
// machine counts less) and a checksum of the bytes made, so that no work is
// skipped: "MEDIAN CHECKSUM BEST".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "platform/platform.h"
#include "report/console.h"
#include "report/results_table.h"

int main(int argc, char** argv) {
  int first = 1;
  bool console = argc > 1 && std::strcmp(argv[1], "--console") == 0;
  if (console) ++first;
  if (argc < first + 2) {
    std::fputs("usage: hcapair_judge_memory [--console] ROUNDS FILE...\n",
               stderr);
    return 2;
  }
  int rounds = std::max(1, std::atoi(argv[first]));
  std::vector<std::string> names, files;
  for (int i = first + 1; i < argc; ++i) {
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
  std::string text, row;
  for (int round = 0; round < rounds; ++round) {
    std::clock_t start = std::clock();
    for (std::size_t i = 0; i < files.size(); ++i) {
      hcapair::judge_bytes(files[i], *judgement);
      text.clear();
      row.clear();
      if (console) hcapair::append_console_text(text, *judgement);
      if (judgement->stop == hcapair::Stop::none)
        hcapair::append_results_row(row, names[i].c_str(), *judgement);
      checksum += text.size() + row.size();
    }
    double took = double(std::clock() - start) / CLOCKS_PER_SEC * 1e9;
    per_file.push_back(took / files.size());
  }
  std::sort(per_file.begin(), per_file.end());
  std::printf("%.1f %zu %.1f\n", per_file[per_file.size() / 2], checksum,
              per_file.front());
  return 0;
}
