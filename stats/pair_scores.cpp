/*
 * Turns one window's column counts into single-precision ratios, three through min_ratio and the
 * ungapped share by direct division.
 */
#include "stats/pair_scores.h"

namespace hcapair {

float min_ratio(int shared, int count_a, int count_b) {
  // In pair_scores a zero count comes with shared 0, so the ratio is 0, not NaN.
  if (count_a == 0) count_a = 1;
  if (count_b == 0) count_b = 1;
  float q_a = static_cast<float>(shared) / static_cast<float>(count_a);
  float q_b = static_cast<float>(shared) / static_cast<float>(count_b);
  // Shared 3 with counts 4 and 6 returns 0.5, not 0.75.
  return q_b > q_a ? q_a : q_b;
}

PairScores pair_scores(const ColumnCounts& counts, const CommonWindow& window) {
  PairScores p;
  p.hca_score = min_ratio(counts.shared_hydrophobic, counts.hydrophobic_a,
                          counts.hydrophobic_b);
  p.proline_score =
      min_ratio(counts.shared_proline, counts.proline_a, counts.proline_b);
  p.charged_score =
      min_ratio(counts.shared_charged, counts.charged_a, counts.charged_b);
  p.ungapped_fraction = static_cast<float>(counts.ungapped_columns) /
                        static_cast<float>(window.length);
  return p;
}

}  // namespace hcapair
