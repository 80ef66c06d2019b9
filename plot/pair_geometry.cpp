#include "plot/pair_geometry.h"

#include <algorithm>

namespace hcapair {

PairGeometry pair_geometry(const Judgement& judgement, int block_width) {
  const AlignmentRecord& a = judgement.records[0].record;
  const AlignmentRecord& b = judgement.records[1].record;
  PairGeometry g;
  g.plots[0] = helix_plot(a.sequence, a.stored_length);
  g.plots[1] = helix_plot(b.sequence, b.stored_length);
  g.columns = std::max(a.stored_length, b.stored_length);
  g.window = judgement.columns.window;
  for (int c = g.window.start; c <= g.window.end; ++c)
    if (is_hydrophobic(a.sequence[c]) && is_hydrophobic(b.sequence[c]))
      g.common_columns.push_back(c);
  g.block_width = block_width;
  g.blocks = (g.columns + block_width - 1) / block_width;
  return g;
}

}  // namespace hcapair
