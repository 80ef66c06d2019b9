#include "plot/msa_geometry.h"

#include <algorithm>
#include <cmath>

namespace hcapair {

ConservedClusters conserved_clusters(
    const std::vector<const SequenceClusters*>& clusters, double fraction) {
  const int sequences = static_cast<int>(clusters.size());
  // A decimal fraction such as 0.3 has no exact binary value: 0.3 x 10 comes
  // out a hair above 3, which must still ask for 3 sequences.
  const int needed = static_cast<int>(std::ceil(fraction * sequences - 1e-9));
  ConservedClusters out;
  out.group.resize(clusters.size());
  if (clusters.empty()) return out;
  const SequenceClusters& reference = *clusters[0];
  const int groups = static_cast<int>(reference.clusters.size());

  // Each cluster's reference cluster: the one it shares the most columns
  // with, the earlier on a tie; -1 for none. Per reference cluster, the
  // sequences with a cluster that answers it.
  std::vector<std::vector<int>> answers(clusters.size());
  std::vector<int> holders(static_cast<std::size_t>(groups), 0);
  for (int s = 0; s < sequences; ++s) {
    const SequenceClusters& own = *clusters[s];
    std::vector<int>& answer = answers[s];
    answer.assign(own.clusters.size(), -1);
    std::vector<int> most(own.clusters.size(), 0);
    for (const ClusterMatch& match : corresponding_clusters(reference, own))
      if (match.shared > most[match.b]) {
        most[match.b] = match.shared;
        answer[match.b] = match.a;
      }
    std::vector<bool> held(static_cast<std::size_t>(groups), false);
    for (std::size_t c = 0; c < answer.size(); ++c) {
      int r = answer[c];
      if (r < 0) continue;
      if (!held[r]) ++holders[r];
      held[r] = true;
    }
  }
  // The conserved reference clusters are the groups, in the reference's
  // order, which is that of their first columns.
  std::vector<int> number(static_cast<std::size_t>(groups), -1);
  for (int r = 0; r < groups; ++r) {
    if (holders[r] < needed) continue;
    const Cluster& cluster = reference.clusters[r];
    number[r] = static_cast<int>(out.spans.size());
    out.spans.push_back({cluster.first_column, cluster.last_column});
    out.reference_cluster.push_back(r);
  }
  for (int s = 0; s < sequences; ++s)
    for (int r : answers[s]) out.group[s].push_back(r < 0 ? -1 : number[r]);
  return out;
}

ConservedClusters conserved_clusters(const std::vector<HelixPlot>& plots,
                                     double fraction) {
  std::vector<const SequenceClusters*> clusters;
  for (const HelixPlot& plot : plots) clusters.push_back(&plot.clusters);
  return conserved_clusters(clusters, fraction);
}

FamilyGeometry family_geometry(const std::vector<std::string>& rows,
                               double fraction, int block_width,
                               const std::vector<long>& starts) {
  FamilyGeometry g;
  // Rows of one alignment share a length; an own format pair's two records
  // need not, and the shorter one ends in columns without residues.
  g.columns = 0;
  for (const std::string& row : rows)
    g.columns = std::max(g.columns, static_cast<int>(row.size()));
  g.block_width = block_width;
  std::vector<std::vector<HelixTriangle>> triangles;
  for (const std::string& row : rows) {
    g.plots.push_back(helix_plot(row.data(), static_cast<int>(row.size())));
    if (g.plots.size() <= starts.size())
      g.plots.back().first_number =
          own_first_number(starts[g.plots.size() - 1]);
    triangles.push_back(helix_triangles(g.plots.back()));
  }
  g.conserved = conserved_clusters(g.plots, fraction);
  const std::vector<bool> inserts =
      insert_columns(std::vector<std::string_view>(rows.begin(), rows.end()));
  for (int first = 0; first < g.columns; first += block_width) {
    FamilyBlock block;
    block.first = first;
    block.last = std::min(first + block_width, g.columns) - 1;
    for (std::size_t s = 0; s < rows.size(); ++s)
      block.bands.push_back(block_band(g.plots[s], triangles[s], inserts,
                                       block.first, block.last));
    g.block_items.push_back(std::move(block));
  }
  return g;
}

}  // namespace hcapair
