// Column counts, pair scores, significance and verdict on small records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "stats/column_counts.h"
#include "stats/pair_scores.h"
#include "stats/significance.h"
#include "tests/literal_significance.h"

namespace {

using namespace hcapair;

AlignmentRecord record(const std::string& stored) {
  AlignmentRecord r{};
  std::memcpy(r.sequence, stored.c_str(), stored.size() + 1);
  r.stored_length = static_cast<int>(stored.size());
  r.first_non_gap = static_cast<int>(stored.find_first_not_of('-'));
  r.last_non_gap = static_cast<int>(stored.find_last_not_of('-'));
  return r;
}

// The thirteen counters in declaration order, for one-line expectations.
std::vector<int> as_list(const ColumnCounts& n) {
  return {n.identities,         n.hydrophobic_a,       n.hydrophobic_b,
          n.shared_hydrophobic, n.total_hydrophobic_a, n.total_hydrophobic_b,
          n.proline_a,          n.proline_b,           n.shared_proline,
          n.charged_a,          n.charged_b,           n.shared_charged,
          n.ungapped_columns};
}

TEST(ColumnCounts, applies_every_rule_to_every_window_column) {
  struct Case {
    const char* a;
    const char* b;
    int start, end, length;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"VVVVVAAAAA",
       "LLLLLGGGGG",
       0,
       9,
       10,
       {0, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 10}},
      {"--MKPLVDE-AW",
       "MMKP-IVEEXAW-",
       2,
       11,
       10,
       {4, 4, 3, 3, 4, 3, 1, 1, 0, 3, 3, 2, 8}},
      // Two gaps are an identity; X never is; a hydrophobic letter against a
      // gap counts only in the total.
      {"V-XAXL", "VV-XXL-", 0, 5, 6, {2, 2, 2, 2, 2, 3, 0, 0, 0, 0, 0, 0, 4}},
      {"VL", "V-", 0, 0, 1, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"P", "P", 0, 0, 1, {1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1}},
      // No hydrophobic letter: the guard raises both restricted counts.
      {"AKPE", "GRPD", 0, 3, 4, {1, 1, 1, 0, 0, 0, 1, 1, 1, 2, 2, 2, 4}},
      // Stretches that miss: no column is visited.
      {"ABC------",
       "------DEF",
       6,
       2,
       -3,
       {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    ColumnSummary s = count_columns(record(c.a), record(c.b));
    EXPECT_EQ(s.window.start, c.start);
    EXPECT_EQ(s.window.end, c.end);
    EXPECT_EQ(s.window.length, c.length);
    EXPECT_EQ(as_list(s.counts), c.counts);
  }
}

TEST(ColumnCounts, classes_accept_both_cases_except_proline) {
  for (char c : std::string("VILFYWMvilfywm")) EXPECT_TRUE(is_hydrophobic(c));
  for (char c : std::string("DERKHderkh")) EXPECT_TRUE(is_charged(c));
  for (char c : std::string("AGPX-p"))
    EXPECT_FALSE(is_hydrophobic(c) || is_charged(c));
  EXPECT_TRUE(is_proline('P'));
  EXPECT_FALSE(is_proline('p'));
}

TEST(PairScores, min_ratio_takes_the_smaller_single_precision_quotient) {
  struct Case {
    int shared, a, b;
    float expected;
  };
  const Case cases[] = {
      {5, 5, 5, 1.0f},        {4, 6, 6, 4.0f / 6.0f},
      {3, 4, 3, 0.75f},       {1, 8, 8, 0.125f},
      {0, 0, 0, 0.0f},        {0, 3, 0, 0.0f},
      {2, 3, 3, 2.0f / 3.0f}, {3, 640, 5, 3.0f / 640.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(min_ratio(c.shared, c.a, c.b), c.expected)
        << c.shared << "/" << c.a << "," << c.b;
}

TEST(PairScores, ungapped_fraction_is_single_precision) {
  ColumnCounts counts{};
  counts.ungapped_columns = 8;
  PairScores p = pair_scores(counts, CommonWindow{0, 9, 10});
  EXPECT_EQ(p.ungapped_fraction, 0.8f);
  EXPECT_GT(p.ungapped_fraction, 0.8);  // the verdict relies on this
  EXPECT_TRUE(std::isnan(
      pair_scores(ColumnCounts{}, CommonWindow{2, 1, 0}).ungapped_fraction));
}

TEST(Significance, tails_and_score_of_the_worked_windows) {
  struct Case {
    int k, K, n, N, ha, hb, u;
    int observed_last;
    int expected, expected_last;
    double score;
    double tolerance;  // half a unit of the last digit given
  };
  const Case cases[] = {
      {5, 5, 5, 10, 5, 5, 10, 5, 2, 5, std::log(226.0), 1e-12},
      {4, 6, 6, 20, 6, 6, 20, 6, 1, 6, 3.205182, 5e-7},
      {40, 40, 40, 100, 40, 40, 100, 40, 16, 27, 64.248176, 5e-7},
      {40, 40, 40, 100, 40, 40, 75, 40, 21, 28, 61.30, 5e-3},
  };
  for (const Case& c : cases) {
    ColumnCounts counts =
        hcapair_literal::significance_counts(c.k, c.K, c.n, c.ha, c.hb, c.u);
    Significance s = significance(counts, CommonWindow{0, c.N - 1, c.N});
    EXPECT_TRUE(s.traced);
    EXPECT_EQ(s.observed_last, c.observed_last);
    EXPECT_EQ(s.expected_count, c.expected);
    EXPECT_EQ(s.expected_last, c.expected_last);
    EXPECT_NEAR(s.score, c.score, c.tolerance);
  }
}

TEST(Significance, equal_tails_give_negative_zero) {
  ColumnCounts counts{};
  counts.shared_hydrophobic = counts.total_hydrophobic_a =
      counts.total_hydrophobic_b = counts.hydrophobic_a = counts.hydrophobic_b =
          counts.ungapped_columns = 4;
  Significance s = significance(counts, CommonWindow{0, 3, 4});
  EXPECT_EQ(s.observed_log, 0.0);
  EXPECT_EQ(s.score, 0.0);
  EXPECT_TRUE(std::signbit(s.score));
}

TEST(Significance, no_shared_column_gives_the_sentinel_untraced) {
  ColumnCounts counts{};
  counts.hydrophobic_a = counts.hydrophobic_b = 1;
  Significance s = significance(counts, CommonWindow{0, 9, 10});
  EXPECT_FALSE(s.traced);
  std::uint64_t bits;
  std::memcpy(&bits, &s.score, sizeof bits);
  EXPECT_EQ(bits, 0xC0C387FFDF3B645Bull);
}

// The tail from k0 relative to its first term, summed afresh in long double
// from the ratio of neighbouring hypergeometric terms,
// P(j+1) / P(j) = (K - j)(n - j) / ((j + 1)(N - K - n + j + 1)),
// up to the first term not above e^-10 of the first, which is left out.
long double relative_tail(int k0, int K, int n, int N) {
  long double term = 1, sum = 1;
  for (int j = k0; j < std::min(K, n); ++j) {
    term *= static_cast<long double>(K - j) * (n - j) /
            (static_cast<long double>(j + 1) * (N - K - n + j + 1));
    if (!(term > std::exp(-10.0L))) break;
    sum += term;
  }
  return sum;
}

TEST(Significance, tail_sums_equal_the_tail_summed_afresh) {
  struct Case {
    const char* name;
    int k0, K, n, N;
    bool overflows;  // the plain sum exceeds the double range
  };
  const Case cases[] = {
      {"no term after the first", 40, 40, 40, 100, false},
      {"a few terms", 5, 40, 40, 100, false},
      {"the longest window", 1100, 1200, 1200, 2799, false},
      // k0 = 1 far below the mode of a 2799-column window: the sum is near
      // e^1929, past the double range.
      {"far below the mode", 1, 1400, 1400, 2799, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double L0 = ln_hypergeometric(c.k0, c.K, c.n, c.N);
    TailSum tail = tail_sum(c.k0, L0, c.K, c.n, c.N, std::min(c.K, c.n));
    long double reference = relative_tail(c.k0, c.K, c.n, c.N);
    // Each library term carries the rounding of nine sums of ln n! near
    // ln 2799! (about 2e4): up to some 2e-11 apart from the reference.
    EXPECT_NEAR(tail.log_sum, static_cast<double>(std::log(reference)), 1e-10);
    EXPECT_EQ(std::isinf(tail.sum), c.overflows);
    if (!c.overflows) {
      EXPECT_NEAR(tail.sum / static_cast<double>(reference), 1.0, 1e-12);
    }
  }
  // P(X >= 1) is 1 when no draw can miss every marked column (here
  // N - K < n): ln of it is 0.
  double L0 = ln_hypergeometric(1, 1400, 1400, 2799);
  EXPECT_NEAR(tail_sum(1, L0, 1400, 1400, 2799, 1400).log_sum + L0, 0.0, 1e-9);
}

TEST(Significance, threshold_rises_from_15_26_by_0_0484_a_column) {
  // Worked by hand at the window lengths the records allow: a window that
  // misses (-3 columns), none, one and the longest, 2,799.
  struct Case {
    int length;
    double threshold;
  };
  const Case cases[] = {
      {-3, 15.1148}, {0, 15.26}, {1, 15.3084}, {10, 15.744}, {2799, 150.7316}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(significance_threshold(c.length), c.threshold) << c.length;
}

TEST(Verdict, edges_of_threshold_and_gap_share) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double score, threshold;
    float share;
    Verdict verdict;
  };
  const Case cases[] = {
      {5.42, 15.744, 1.0f, Verdict::below_threshold},
      {15.744, 15.744, 1.0f, Verdict::above_threshold},  // equal is not below
      {64.25, 20.10, 0.75f, Verdict::too_many_gaps},
      {62.17, 20.10, 0.8f, Verdict::above_threshold},  // 0.8f > 0.8
      {62.17, 20.10, 0.79999995f, Verdict::too_many_gaps},
      {nan, 20.10, 0.5f, Verdict::too_many_gaps},
      {no_shared_sentinel, significance_threshold(0), std::nanf(""),
       Verdict::below_threshold},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_verdict(c.score, c.threshold, c.share), c.verdict)
        << c.score << " " << c.threshold << " " << c.share;
  EXPECT_STREQ(verdict_text(Verdict::too_many_gaps),
               "Too many gaps, but still above threshold");
}

}  // namespace
