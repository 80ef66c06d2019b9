// Times hcapair::significance on the windows that cost it most, each beside
// the literal form that sums every ln n! afresh, and prints the speed-up of
// the table as a ratio after Google Benchmark's own report.
//
// The library's table persists for the life of the process, so the "table"
// rows are the steady state; what a one-run process pays once on top is the
// table fill, timed as its own row (the same additions as ln 2799!).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "stats/significance.h"
#include "tests/literal_significance.h"

namespace {

struct Case {
  const char* name;
  int N, K, n, k, hydrophobic_a, hydrophobic_b, ungapped;
};

// Each window as the column walk would count it.
const Case cases[] = {
    // 1400 V then 1399 A against 1399 G then 1400 L: k = 1 against a mode
    // near 700, so the observed tail runs through all 1399 further steps,
    // overflows and is summed a second time in log space.
    {"worst_tail_2799", 2799, 1400, 1400, 1, 1400, 1400, 2799},
    // A close homologue over the whole record: the observed tail stops at
    // once, the expected tail after some 60 steps.
    {"shared_2799", 2799, 1200, 1200, 1100, 1200, 1200, 2799},
    // A typical domain-sized pair with a few gaps.
    {"typical_300", 300, 110, 105, 80, 108, 103, 292},
    // The worst shape at shorter windows, for the growth table: about half
    // of each record hydrophobic, k at its least.
    {"worst_tail_100", 100, 51, 51, 2, 51, 51, 100},
    {"worst_tail_300", 300, 151, 151, 2, 151, 151, 300},
    {"worst_tail_1000", 1000, 501, 501, 2, 501, 501, 1000},
};

hcapair::ColumnCounts counts_of(const Case& c) {
  return hcapair_literal::significance_counts(c.k, c.K, c.n, c.hydrophobic_a,
                                              c.hydrophobic_b, c.ungapped);
}

template <hcapair::Significance (*compute)(const hcapair::ColumnCounts&,
                                           const hcapair::CommonWindow&)>
void run_case(benchmark::State& state, const Case& c) {
  hcapair::ColumnCounts counts = counts_of(c);
  hcapair::CommonWindow window{0, c.N - 1, c.N};
  for (auto _ : state) {
    // Opaque inputs: nothing may be hoisted out of the timed loop.
    benchmark::DoNotOptimize(counts);
    benchmark::DoNotOptimize(window);
    hcapair::Significance s = compute(counts, window);
    benchmark::DoNotOptimize(s);
  }
}

void table_fill(benchmark::State& state) {
  int n = hcapair::max_stored_length;
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
    double sum = hcapair_literal::ln_factorial(n);
    benchmark::DoNotOptimize(sum);
  }
}

// Keeps each benchmark's CPU time per iteration (the median when repetitions
// are asked for; CPU time, because other work on the machine stretches the
// wall time of both sides unevenly) so the table and literal rows can be set
// side by side.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so the report can be kept in a file.
  RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median =
          run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = run.run_name.function_name;
      if (median || !medians_.count(name)) {
        seconds_[name] = run.GetAdjustedCPUTime() /
                         benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
      if (median) medians_[name] = true;
    }
  }

  void print_ratios() const {
    std::printf("\nCPU time per call\n%-18s %14s %14s %12s\n", "window",
                "table", "literal", "literal/table");
    for (const Case& c : cases) {
      auto table = seconds_.find(std::string("table/") + c.name);
      auto literal = seconds_.find(std::string("literal/") + c.name);
      if (table == seconds_.end() || literal == seconds_.end()) continue;
      std::printf("%-18s %11.3f us %11.3f us %12.0f\n", c.name,
                  table->second * 1e6, literal->second * 1e6,
                  literal->second / table->second);
    }
    auto fill = seconds_.find("table_fill_2799");
    if (fill != seconds_.end())
      std::printf("one-off table fill per process: %.3f us\n",
                  fill->second * 1e6);
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string("table/") + c.name).c_str(),
                                 run_case<hcapair::significance>, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("literal/") + c.name).c_str(),
                                 run_case<hcapair_literal::significance>, c)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("table_fill_2799", table_fill)
      ->Unit(benchmark::kMicrosecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
