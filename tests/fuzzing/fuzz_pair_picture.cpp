// Fuzz target over the pair picture: the first input byte sets the block
// width (1 to 256 columns), the rest is an alignment file. Each judgement that
// did not stop is laid out and drawn; the layout is checked as numbers (every
// residue placed once in each copy of the band at its helix level, every line
// between residues of one cluster and short on the band, the shared columns
// those the judge counted) and the SVG must be well-formed XML.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "judge/judge.h"
#include "plot/helix.h"
#include "plot/pair_geometry.h"
#include "plot/pair_svg.h"
#include "stats/column_counts.h"

namespace {

using hcapair_fuzz::fail;

// Longer inputs only repeat what shorter ones reach, and slowly: a narrow
// block width over a long record makes thousands of blocks.
constexpr std::size_t max_input = 4096;

bool hydrophobic(const hcapair::HelixPlot& plot, int r) {
  return plot.residues[r].symbol == hcapair::ResidueSymbol::hydrophobic;
}

void check_plot(const hcapair::HelixPlot& plot,
                const hcapair::AlignmentRecord& record, int columns) {
  const int count = static_cast<int>(plot.residues.size());
  if (count != record.residue_count) fail("residues lost or invented");
  int previous = -1;
  for (const hcapair::HelixResidue& residue : plot.residues) {
    if (residue.column <= previous || residue.column >= columns ||
        residue.letter != record.sequence[residue.column])
      fail("residue out of place");
    previous = residue.column;
    bool in_cluster = residue.cluster >= 0;
    if (in_cluster != (residue.symbol == hcapair::ResidueSymbol::hydrophobic) ||
        residue.cluster >= plot.cluster_count)
      fail("residue in the wrong cluster");
  }

  // Each residue once in copy 0 and once in copy 1, one turn apart.
  std::vector<int> placed(2 * static_cast<std::size_t>(count), 0);
  for (const hcapair::HelixMark& mark : hcapair::helix_marks(plot)) {
    if (mark.residue < 0 || mark.residue >= count ||
        mark.column != plot.residues[mark.residue].column)
      fail("mark of no residue");
    int copy = mark.level / hcapair::turn_levels;
    if (mark.level < 0 || copy > 1 ||
        mark.level % hcapair::turn_levels != hcapair::helix_level(mark.residue))
      fail("mark off its helix level");
    ++placed[2 * static_cast<std::size_t>(mark.residue) + copy];
  }
  for (int times : placed)
    if (times != 1) fail("residue not placed once per copy");

  // Lines join residues of one cluster, the closest copies, never crossing
  // half a turn.
  hcapair::HelixSegment segments[2];
  for (const hcapair::HelixLink& link : plot.links) {
    if (link.from < 0 || link.from >= link.to || link.to >= count ||
        !hydrophobic(plot, link.from) || !hydrophobic(plot, link.to) ||
        plot.residues[link.from].cluster != plot.residues[link.to].cluster)
      fail("link outside one cluster");
    int n = hcapair::link_segments(link, segments);
    if (n != (link.shift == 0 ? 2 : 1)) fail("link drawn the wrong times");
    for (int i = 0; i < n; ++i) {
      const hcapair::HelixSegment& s = segments[i];
      if (s.from_level < 0 || s.from_level >= hcapair::band_levels ||
          s.to_level < 0 || s.to_level >= hcapair::band_levels ||
          s.from_level - s.to_level >= hcapair::turn_levels / 2 ||
          s.to_level - s.from_level >= hcapair::turn_levels / 2)
        fail("link segment leaves the band or is not the shortest");
    }
  }
  for (const hcapair::HelixLink& zigzag : plot.zigzags)
    if (zigzag.from < 0 || zigzag.to != zigzag.from + 2 || zigzag.to >= count ||
        !hydrophobic(plot, zigzag.from) || !hydrophobic(plot, zigzag.to) ||
        plot.residues[zigzag.from].cluster == plot.residues[zigzag.to].cluster)
      fail("zigzag not between two clusters");
  for (const hcapair::HelixTriangle& t : hcapair::helix_triangles(plot)) {
    if (t.residue[0] < 0 || t.residue[0] >= t.residue[1] ||
        t.residue[1] >= t.residue[2] || t.residue[2] >= count)
      fail("triangle corners out of order");
    int cluster = plot.residues[t.residue[0]].cluster;
    if (cluster < 0 || plot.residues[t.residue[1]].cluster != cluster ||
        plot.residues[t.residue[2]].cluster != cluster)
      fail("triangle outside one cluster");
  }
}

void check_geometry(const hcapair::Judgement& judgement,
                    const hcapair::PairGeometry& g, int width) {
  const hcapair::AlignmentRecord& a = judgement.records[0].record;
  const hcapair::AlignmentRecord& b = judgement.records[1].record;
  int columns =
      a.stored_length > b.stored_length ? a.stored_length : b.stored_length;
  if (g.columns != columns || g.block_width != width || g.blocks < 1 ||
      (g.blocks - 1) * width >= columns || g.blocks * width < columns)
    fail("columns do not fill the blocks");
  check_plot(g.plots[0], a, columns);
  check_plot(g.plots[1], b, columns);
  const hcapair::CommonWindow& window = judgement.columns.window;
  if (static_cast<int>(g.common_columns.size()) !=
      judgement.columns.counts.shared_hydrophobic)
    fail("shared columns differ from the judge's count");
  int previous = -1;
  for (int c : g.common_columns) {
    if (c <= previous || c < window.start || c > window.end ||
        !hcapair::is_hydrophobic(a.sequence[c]) ||
        !hcapair::is_hydrophobic(b.sequence[c]))
      fail("shared column is not hydrophobic in both, in the window");
    previous = c;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1 || size > max_input) return 0;
  static auto judgement = std::make_unique<hcapair::Judgement>();
  int width = data[0] + 1;
  hcapair::judge_bytes(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
      *judgement);
  if (judgement->stop != hcapair::Stop::none) return 0;
  hcapair::PairGeometry geometry = hcapair::pair_geometry(*judgement, width);
  check_geometry(*judgement, geometry, width);
  hcapair_fuzz::check_picture(hcapair::pair_svg(*judgement, geometry),
                              "pair picture is not well-formed XML");
  return 0;
}
