// Conservation scores of one pair: the share of hydrophobic, proline and
// charged positions that both sequences hold in the same column, and the
// share of the window free of gaps. All single precision, as the table keeps.
#pragma once

#include "stats/column_counts.h"

namespace hcapair {

struct PairScores {
  float hca_score;      // min_ratio of the hydrophobic counts, 0..1
  float proline_score;  // min_ratio of the proline counts, 0..1
  float charged_score;  // min_ratio of the charged counts, 0..1
  // ungapped_columns / window length; NaN for an empty window, -0 for a
  // negative one. The verdict tests this value, not the double quotient.
  float ungapped_fraction;
};

// The smaller of shared/count_a and shared/count_b, each rounded to single
// precision; a count of 0 divides as 1.
float min_ratio(int shared, int count_a, int count_b);

PairScores pair_scores(const ColumnCounts& counts, const CommonWindow& window);

}  // namespace hcapair
