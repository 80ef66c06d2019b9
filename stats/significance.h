// Hypergeometric significance of the shared hydrophobic columns, the
// length-dependent threshold and the verdict. Pure arithmetic: the console
// trace is returned as step ranges for the caller to write.
//
// The window is modelled as N columns, K hydrophobic in the first sequence and
// n in the second; k, the columns hydrophobic in both, is a hypergeometric
// draw. Every sum below runs in the order documented, in double precision, so
// results are the same bits on every machine with the same libm.
#pragma once

#include "stats/column_counts.h"

namespace hcapair {

// A tail sum stops at the first term whose log-ratio to the first term is not
// below this.
constexpr double tail_cutoff = 10;
// Significance when no column is hydrophobic in both sequences: one unit in the
// last place beyond the double nearest -9999.999 (bits 0xC0C387FFDF3B645B).
constexpr double no_shared_sentinel = -0x1.387FFDF3B645Bp+13;

// ln n!, as 0.0 + ln 1 + ln 2 + ... + ln n added in increasing order; 0 for
// n < 1. Served from a cumulative table of all 2,800 entries the records can
// need, built once by those same additions (so the bits equal a fresh
// summation) and read-only after that: safe to call from any number of
// threads.
double ln_factorial(int n);

// ln [C(K,k) C(N-K,n-k) / C(N,n)], as nine ln_factorial terms accumulated left
// to right. Arguments are not checked; negative ones contribute ln 0! = 0.
double ln_hypergeometric(int k, int K, int n, int N);

// Upper tail from k0, relative to its first term.
struct TailSum {
  double sum;      // 1 + sum of exp(-t_j) over the terms added; may be +inf
  double log_sum;  // ln sum; taken in log space over the same terms when sum
                   // overflows, so it stays finite
  int last_step;   // steps k0+1 .. last_step were visited (and are traced);
                   // last_step == k0 when there was none
};

// Adds exp(-t) for j = k0+1 .. m, t = L0 - ln_hypergeometric(j, K, n, N),
// stopping at (and not adding) the first j whose t is not below tail_cutoff.
TailSum tail_sum(int k0, double L0, int K, int n, int N, int m);

// The significance of one window and what its console trace shows.
struct Significance {
  double score;         // ln P(X >= e) - ln P(X >= k), or no_shared_sentinel
  bool traced;          // false when k == 0: the computation writes nothing
  int observed_count;   // k
  int observed_last;    // "%d " steps k+1 .. observed_last
  double observed_log;  // L1 = ln P(X >= k), written with "%f \n"
  int expected_count;   // e, truncated hydrophobic_a * hydrophobic_b / u
  int expected_last;    // "oi %d " steps e+1 .. expected_last
};

Significance significance(const ColumnCounts& counts,
                          const CommonWindow& window);

// N * 0.0484 + 15.26.
double significance_threshold(int length);

enum class Verdict { below_threshold, too_many_gaps, above_threshold };

// The verdict's text as the table shows it.
const char* verdict_text(Verdict verdict);

// Below when threshold > score; otherwise too many gaps when the share of
// ungapped columns is at most 0.8 (a NaN score falls to this test); otherwise
// above.
Verdict choose_verdict(double score, double threshold, float ungapped_fraction);

}  // namespace hcapair
