// The family picture as numbers: every drawn sequence's helix plot on the
// alignment's own column axis, which of their clusters are conserved
// (answering a reference cluster that enough of the sequences answer), and
// the blocks that long alignments wrap into, one band per sequence. Owns no
// pixels: msa_svg.h places these.
#pragma once

#include <string>
#include <vector>

#include "plot/helix.h"
#include "plot/pair_geometry.h"

namespace hcapair {

// The conserved clusters of a family, found from the reference's clusters so
// that overlaps cannot chain: groups are never wider than the clusters in
// them. Each cluster of each sequence answers the reference cluster with
// which it shares the most columns (columns holding a residue of both, as
// corresponding_clusters counts them; the earlier reference cluster on a
// tie), or none when it shares no column with any. A reference cluster is
// conserved when the sequences with a cluster answering it, the reference
// included, number at least fraction x N (N the sequences given). Each
// conserved reference cluster is a group, and the clusters answering it
// belong to it. A cluster found in many sequences but not in the reference
// belongs to no group: the picture and its verdicts are the reference's.
struct ConservedClusters {
  // Per sequence, per cluster of its plot: its group, 0 .. spans.size()-1,
  // or -1 when the cluster belongs to none.
  std::vector<std::vector<int>> group;
  // Per group, the columns of its reference cluster, from its first residue
  // to its last, in column order.
  std::vector<ColumnRun> spans;
  // Per group, the reference's cluster it is.
  std::vector<int> reference_cluster;
};

// `clusters`: each sequence's, the reference's first. `fraction` in (0, 1].
ConservedClusters conserved_clusters(
    const std::vector<const SequenceClusters*>& clusters, double fraction);
// The same for the clusters of `plots`.
ConservedClusters conserved_clusters(const std::vector<HelixPlot>& plots,
                                     double fraction);

struct FamilyBlock {
  int first, last;               // alignment columns, both inclusive
  std::vector<BlockBand> bands;  // one per sequence, in drawing order
};

struct FamilyGeometry {
  std::vector<HelixPlot> plots;          // per sequence, the reference first
  int columns;                           // alignment columns, >= 1
  int block_width;                       // columns per block, >= 1
  std::vector<FamilyBlock> block_items;  // in column order, at least one
  ConservedClusters conserved;
};

// `rows`: the drawn sequences' letters as the judge takes them (capitals and
// '-'), the longest at least 1 long, the reference first. `starts`, when
// given, holds each row's Row::start, which numbers its residues (from 1
// where it is 0).
FamilyGeometry family_geometry(const std::vector<std::string>& rows,
                               double fraction, int block_width,
                               const std::vector<long>& starts = {});

}  // namespace hcapair
