// The significance against its definition, with no code in common with
// stats/: hypergeometric terms from lgamma in long double, each tail summed
// directly from its first term until a term falls to e^-10 of it, the
// expected count as an integer quotient. Agreement is within the tolerance
// each case states: the library sums ln n! in double, so its logs carry
// rounding the definition does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "stats/significance.h"

namespace {

// ln C(a, b), or -inf outside 0 <= b <= a.
long double ln_choose(int a, int b) {
  if (b < 0 || b > a) return -INFINITY;
  return std::lgamma(static_cast<long double>(a) + 1) -
         std::lgamma(static_cast<long double>(b) + 1) -
         std::lgamma(static_cast<long double>(a - b) + 1);
}

// ln P(X = j) for X hypergeometric: j of n draws from N hit the K marked.
long double ln_term(int j, int K, int n, int N) {
  return ln_choose(K, j) + ln_choose(N - K, n - j) - ln_choose(N, n);
}

struct Tail {
  long double log;  // ln of the cut tail from k0
  int last_step;    // the last j looked at; k0 when none
};

// Terms j = k0, k0+1, ... up to min(K, n), stopping at the first that is not
// above e^-10 times the first; that one is looked at, not added.
Tail cut_tail(int k0, int K, int n, int N) {
  long double first = ln_term(k0, K, n, N);
  long double sum = 1;
  Tail tail{0, k0};
  for (int j = k0 + 1; j <= std::min(K, n); ++j) {
    tail.last_step = j;
    long double drop = first - ln_term(j, K, n, N);
    if (!(drop < 10)) break;
    sum += std::exp(-drop);
  }
  tail.log = first + std::log(sum);
  return tail;
}

struct Case {
  const char* name;
  int k, K, n, N, a, b, u;  // counts: shared, totals, restricted, ungapped
  double tolerance;         // on the score and on ln P(X >= k)
};

// The worked windows, windows whose tail stops right at the cut, the
// longest window, and a tail far below the mode.
const std::vector<Case> cases = {
    {"VVVVVAAAAA / LLLLLGGGGG", 5, 5, 5, 10, 5, 5, 10, 1e-9},
    {"k = 4 of 6 and 6 in 20", 4, 6, 6, 20, 6, 6, 20, 1e-9},
    {"40 of 40 in 100", 40, 40, 40, 100, 40, 40, 100, 1e-9},
    {"40 of 40 in 100, 75 ungapped", 40, 40, 40, 100, 40, 40, 75, 1e-9},
    {"40 of 40 in 100, 80 ungapped", 40, 40, 40, 100, 40, 40, 80, 1e-9},
    {"equal tails", 4, 4, 4, 4, 4, 4, 4, 1e-12},
    {"expected count reaches m", 3, 3, 3, 9, 3, 3, 3, 1e-12},
    {"expected count 0", 1, 2, 2, 50, 2, 2, 50, 1e-9},
    {"longest window", 1100, 1200, 1200, 2799, 1200, 1200, 2799, 1e-7},
    {"typical pair", 80, 110, 105, 300, 108, 103, 292, 1e-8},
    {"far below the mode", 1, 1400, 1400, 2799, 1400, 1400, 2799, 1e-7},
};

void expect_definition(const Case& c) {
  hcapair::ColumnCounts counts{};
  counts.shared_hydrophobic = c.k;
  counts.total_hydrophobic_a = c.K;
  counts.total_hydrophobic_b = c.n;
  counts.hydrophobic_a = c.a;
  counts.hydrophobic_b = c.b;
  counts.ungapped_columns = c.u;
  hcapair::Significance s =
      hcapair::significance(counts, hcapair::CommonWindow{0, c.N - 1, c.N});
  int e = c.a * c.b / c.u;
  Tail observed = cut_tail(c.k, c.K, c.n, c.N);
  Tail expected = cut_tail(e, c.K, c.n, c.N);
  EXPECT_EQ(s.expected_count, e);
  EXPECT_EQ(s.observed_last, observed.last_step);
  EXPECT_EQ(s.expected_last, expected.last_step);
  EXPECT_NEAR(s.observed_log, static_cast<double>(observed.log), c.tolerance);
  EXPECT_NEAR(s.score, static_cast<double>(expected.log - observed.log),
              c.tolerance);
}

TEST(SignificanceDefinition, worked_and_edge_windows) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_definition(c);
  }
}

// Where the cut falls: the step that stops a tail lies at or beyond
// e^-10 of the first term, the one before it above.
TEST(SignificanceDefinition, tails_stop_at_the_first_term_not_above_the_cut) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hcapair::TailSum tail =
        hcapair::tail_sum(c.k, hcapair::ln_hypergeometric(c.k, c.K, c.n, c.N),
                          c.K, c.n, c.N, std::min(c.K, c.n));
    long double first = ln_term(c.k, c.K, c.n, c.N);
    for (int j = c.k + 1; j < tail.last_step; ++j)
      EXPECT_LT(first - ln_term(j, c.K, c.n, c.N), 10) << j;
    if (tail.last_step > c.k && tail.last_step < std::min(c.K, c.n)) {
      EXPECT_GE(first - ln_term(tail.last_step, c.K, c.n, c.N), 10 - 1e-9L);
    }
  }
}

TEST(SignificanceDefinition, seeded_random_windows) {
  std::mt19937 random(20261216);
  auto pick = [&random](int low, int high) {
    return low +
           static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  for (int i = 0; i < 400; ++i) {
    Case c{"random", 0, 0, 0, 0, 0, 0, 0, 1e-7};
    c.N = pick(1, i < 20 ? 2799 : 300);
    c.K = pick(0, c.N);
    c.n = pick(0, c.N);
    int low = std::max(1, c.K + c.n - c.N), high = std::min(c.K, c.n);
    if (low > high) continue;
    c.k = pick(low, high);
    c.a = pick(c.k, c.K);
    c.b = pick(c.k, c.n);
    c.u = pick(std::max(c.a, c.b), c.N);
    // The definition holds where the expected count lies inside the
    // distribution's support.
    if (c.a * c.b / c.u < std::max(0, c.K + c.n - c.N)) continue;
    SCOPED_TRACE("k=" + std::to_string(c.k) + " K=" + std::to_string(c.K) +
                 " n=" + std::to_string(c.n) + " N=" + std::to_string(c.N) +
                 " a=" + std::to_string(c.a) + " b=" + std::to_string(c.b) +
                 " u=" + std::to_string(c.u));
    expect_definition(c);
  }
}

}  // namespace
