// The judge alone, alignments already in memory: what the page's worker does
// for each file once it is read (judgement and row), natively, so
// that bench/web.sh can set the WebAssembly module's time per alignment
// beside it. Prints the best of ROUNDS rounds in microseconds per alignment.
//
//   hcapair_judge_memory ROUNDS FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "report/results_table.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: hcapair_judge_memory ROUNDS FILE...\n", stderr);
    return 2;
  }
  int rounds = std::atoi(argv[1]);
  std::vector<std::string> files;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in),
                       std::istreambuf_iterator<char>());
  }
  auto judgement = std::make_unique<hcapair::Judgement>();
  std::string row;
  double best = 1e300;
  std::size_t kept = 0;  // so the work cannot be left out
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    for (const std::string& bytes : files) {
      row.clear();
      hcapair::judge_bytes(bytes, *judgement);
      if (judgement->stop == hcapair::Stop::none)
        hcapair::append_results_row(row, "alignment.aln", *judgement);
      kept += row.size();
    }
    std::chrono::duration<double, std::micro> took =
        std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / static_cast<double>(files.size()));
  }
  std::printf("%.2f\n", best);
  return kept == 0;
}
