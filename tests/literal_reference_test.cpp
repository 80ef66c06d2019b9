// The fast paths against their literal forms: the table-backed significance
// against fresh sums (same bits, on the windows that matter most and on
// seeded random counts), and the trace's numbers against printf.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "report/console.h"
#include "report/format.h"
#include "stats/significance.h"
#include "tests/literal_significance.h"

namespace {

using hcapair::ColumnCounts;
using hcapair::CommonWindow;

std::uint64_t bits(double value) {
  std::uint64_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

std::string hex(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// The counts significance reads, and nothing else.
struct Window {
  int N, K, n, k, hydrophobic_a, hydrophobic_b, ungapped;
};

ColumnCounts counts_of(const Window& w) {
  return hcapair_literal::significance_counts(w.k, w.K, w.n, w.hydrophobic_a,
                                              w.hydrophobic_b, w.ungapped);
}

std::string describe(const Window& w) {
  char text[120];
  std::snprintf(text, sizeof text, "N=%d K=%d n=%d k=%d a=%d b=%d u=%d", w.N,
                w.K, w.n, w.k, w.hydrophobic_a, w.hydrophobic_b, w.ungapped);
  return text;
}

void expect_same_bits(const Window& w) {
  SCOPED_TRACE(describe(w));
  ColumnCounts counts = counts_of(w);
  CommonWindow window{0, w.N - 1, w.N};
  hcapair::Significance fast = hcapair::significance(counts, window);
  hcapair::Significance slow = hcapair_literal::significance(counts, window);
  EXPECT_EQ(bits(fast.score), bits(slow.score))
      << hex(fast.score) << " vs " << hex(slow.score);
  EXPECT_EQ(bits(fast.observed_log), bits(slow.observed_log))
      << hex(fast.observed_log) << " vs " << hex(slow.observed_log);
  EXPECT_EQ(fast.traced, slow.traced);
  EXPECT_EQ(fast.observed_last, slow.observed_last);
  EXPECT_EQ(fast.expected_count, slow.expected_count);
  EXPECT_EQ(fast.expected_last, slow.expected_last);
}

// A window real records could produce: k shared columns fit inside both
// hydrophobic totals and the window, the restricted counts lie between k and
// the totals (raised to 1 like the column walk does), and every column they
// count is ungapped.
Window random_window(std::mt19937& random, int max_length) {
  auto pick = [&random](int low, int high) {
    return low +
           static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
  };
  Window w;
  w.N = pick(1, max_length);
  w.K = pick(0, w.N);
  w.n = pick(0, w.N);
  w.k = pick(std::max(0, w.K + w.n - w.N), std::min(w.K, w.n));
  w.hydrophobic_a = std::max(1, pick(w.k, w.K));
  w.hydrophobic_b = std::max(1, pick(w.k, w.n));
  w.ungapped = pick(std::max(w.hydrophobic_a, w.hydrophobic_b), w.N);
  return w;
}

TEST(LiteralReference, table_matches_fresh_sums_for_every_n) {
  for (int n = -2; n <= 3000; ++n) {
    double fast = hcapair::ln_factorial(n);
    double slow = hcapair_literal::ln_factorial(n);
    ASSERT_EQ(bits(fast), bits(slow))
        << "n=" << n << ": " << hex(fast) << " vs " << hex(slow);
  }
}

TEST(LiteralReference, significance_matches_on_the_extreme_windows) {
  const Window cases[] = {
      // 1400 V then 1399 A against 1399 G then 1400 L: k = 1 lies so far
      // below the mode that the observed tail overflows the double range.
      {2799, 1400, 1400, 1, 1400, 1400, 2799},
      // Both tails overflow: the expected count sits far below the mode too
      // (a window just long enough for that keeps the literal form quick).
      {1101, 551, 551, 1, 1, 1, 1101},
      // Strongly shared hydrophobic columns in the longest window.
      {2799, 1200, 1200, 1100, 1200, 1200, 2799},
      {2799, 2799, 2799, 2799, 2799, 2799, 2799},
      // Typical homologous pair with some gaps.
      {300, 110, 105, 80, 108, 103, 292},
      // Zero exactly in both tails, and no shared column at all.
      {4, 4, 4, 4, 4, 4, 4},
      {10, 5, 5, 0, 1, 1, 10},
      {1, 1, 1, 1, 1, 1, 1},
  };
  {
    const Window& w = cases[0];
    double L0 = hcapair_literal::ln_hypergeometric(w.k, w.K, w.n, w.N);
    ASSERT_TRUE(
        std::isinf(hcapair_literal::tail_sum(w.k, L0, w.K, w.n, w.N, w.K).sum))
        << "the first case no longer reaches the overflow";
  }
  for (const Window& w : cases) expect_same_bits(w);
}

// The least k the totals allow in the longest window: the observed tail
// overflows and runs to its very end, m = K, so the scaled second pass must
// take every term up to the last one added.
TEST(LiteralReference, overflowing_tail_rescaled_up_to_its_last_term) {
  const Window w{2799, 201, 2599, 1, 201, 2599, 2799};
  double L0 = hcapair_literal::ln_hypergeometric(w.k, w.K, w.n, w.N);
  hcapair::TailSum slow =
      hcapair_literal::tail_sum(w.k, L0, w.K, w.n, w.N, w.K);
  ASSERT_TRUE(std::isinf(slow.sum)) << "the case no longer overflows";
  ASSERT_EQ(slow.last_step, w.K) << "the tail no longer runs to its end";
  hcapair::TailSum fast = hcapair::tail_sum(w.k, L0, w.K, w.n, w.N, w.K);
  EXPECT_EQ(fast.last_step, slow.last_step);
  EXPECT_EQ(hex(fast.log_sum), "0x1.63caaa2ddebbbp+9");
  EXPECT_EQ(bits(fast.log_sum), bits(slow.log_sum))
      << hex(fast.log_sum) << " vs " << hex(slow.log_sum);
  expect_same_bits(w);
}

TEST(LiteralReference, significance_matches_on_seeded_random_counts) {
  std::mt19937 random(20240611);
  // The literal form costs some N logarithms per tail step, so most windows
  // are kept short; a few span the full record length.
  for (int i = 0; i < 300; ++i) expect_same_bits(random_window(random, 400));
  for (int i = 0; i < 12; ++i) expect_same_bits(random_window(random, 2799));
}

TEST(LiteralReference, integer_text_matches_printf) {
  const long values[] = {0,    1,         -1,       9,        10,
                         -10,  99,        100,      2799,     2800,
                         -123, 123456789, LONG_MAX, LONG_MIN, LONG_MIN + 1};
  for (long value : values) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%ld", value);
    std::string text = "x";
    hcapair::append_int(text, value);
    EXPECT_EQ(text, std::string("x") + expected);
  }
}

// What the trace holds for the steps after..last, written by printf.
std::string printf_steps(const char* format, int after, int last) {
  std::string text;
  char step[32];
  for (int j = after + 1; j <= last; ++j) {
    std::snprintf(step, sizeof step, format, j);
    text += step;
  }
  return text;
}

TEST(LiteralReference, trace_steps_match_printf_on_the_longest_tails) {
  // The observed tail of this window steps through 2..1400 and the expected
  // one through 701..760: numbers of one to four digits, thousands of bytes.
  std::string alignment =
      ">a\n" + std::string(1400, 'V') + std::string(1399, 'A') + "*\n>b\n" +
      std::string(1399, 'G') + std::string(1400, 'L') + "*\n";
  auto judgement = std::make_unique<hcapair::Judgement>();
  hcapair::judge_bytes(alignment, *judgement);
  ASSERT_EQ(judgement->stop, hcapair::Stop::none);
  std::string trace = hcapair::console_text(*judgement);

  ColumnCounts counts{};
  counts.shared_hydrophobic = 1;
  counts.total_hydrophobic_a = counts.total_hydrophobic_b = 1400;
  counts.hydrophobic_a = counts.hydrophobic_b = 1400;
  counts.ungapped_columns = 2799;
  hcapair::Significance s =
      hcapair::significance(counts, CommonWindow{0, 2798, 2799});
  ASSERT_EQ(s.observed_last, 1400);
  ASSERT_EQ(s.expected_count, 700);
  // From the second record's indices to the share line, steps included.
  std::string expected =
      "0 2798" + printf_steps("%d ", 1, s.observed_last) +
      hcapair::format_fixed(s.observed_log, 6) + " \n" +
      printf_steps("oi %d ", s.expected_count, s.expected_last) + " \n\n";
  EXPECT_NE(trace.find(expected), std::string::npos);
}

}  // namespace
