// The pictures' numbers: where residues sit on the helix, which clusters and
// links a sequence forms, which columns the pair marks, how outside text is
// made safe and where a results table's points go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "judge/judge.h"
#include "plot/helix.h"
#include "plot/msa_geometry.h"
#include "plot/pair_geometry.h"
#include "plot/pair_svg.h"
#include "plot/sequence_geometry.h"
#include "plot/table_svg.h"
#include "plot/text.h"
#include "report/results_reader.h"
#include "tests/table_rows.h"
#include "tool_runner.h"

namespace hcapair {

// For comparing and printing expected links.
bool operator==(const HelixLink& a, const HelixLink& b) {
  return a.from == b.from && a.to == b.to && a.shift == b.shift;
}

std::ostream& operator<<(std::ostream& out, const HelixLink& link) {
  return out << "{" << link.from << "," << link.to << "," << link.shift << "}";
}

}  // namespace hcapair

namespace {

using namespace std::string_literals;
using hcapair::conserved_clusters;
using hcapair::ConservedClusters;
using hcapair::HelixLink;
using hcapair::HelixPlot;
using hcapair_test::table_row;

HelixPlot plot_of(const std::string& sequence) {
  return hcapair::helix_plot(sequence.data(),
                             static_cast<int>(sequence.size()));
}

std::unique_ptr<hcapair::Judgement> judged(const std::string& alignment) {
  auto judgement = std::make_unique<hcapair::Judgement>();
  hcapair::judge_bytes(alignment, *judgement);
  return judgement;
}

TEST(Helix, residue_r_sits_at_100r_degrees_and_r_plus_18_at_the_same_height) {
  for (int r = 0; r + 18 <= 2799; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(hcapair::helix_level(r) * 20, 100 * r % 360);
    EXPECT_EQ(hcapair::helix_level(r + 18), hcapair::helix_level(r));
  }
}

struct ClusterCase {
  const char* name;
  std::string sequence;
  std::vector<HelixLink> links;
  std::vector<HelixLink> zigzags;
  int clusters;
};

TEST(Helix, clusters_join_hydrophobic_neighbours_1_3_or_4_apart) {
  const std::vector<ClusterCase> cases = {
      {"all five joined; no zigzag inside one outline",
       "LLALL",
       {{0, 1, 0}, {0, 3, -1}, {0, 4, 0}, {1, 4, 0}, {3, 4, 1}},
       {},
       1},
      {"a proline breaks every link over it",
       "LLPLL",
       {{0, 1, 0}, {3, 4, 1}},
       {},
       2},
      {"a proline breaks a 4-link only when between", "LAAPL", {}, {}, 2},
      {"gaps are not residues", "L--AAL", {{0, 3, -1}}, {}, 1},
      {"two apart with none between: zigzag, no link",
       "LAL",
       {},
       {{0, 2, -1}},
       2},
      {"two apart across a proline: no zigzag", "LPL", {}, {}, 2},
      {"two apart with a hydrophobic between: links only",
       "LIL",
       {{0, 1, 0}, {1, 2, 0}},
       {},
       1},
      {"lone hydrophobic residue is its own cluster", "AAMAAAAAAW", {}, {}, 2},
      {"link across the cut joins copy 0 to copy 1",
       "AAAIL",
       {{3, 4, 1}},
       {},
       1},
      {"other residues between do not break a link",
       "LKEL",
       {{0, 3, -1}},
       {},
       1},
  };
  for (const ClusterCase& c : cases) {
    SCOPED_TRACE(c.name);
    HelixPlot plot = plot_of(c.sequence);
    EXPECT_EQ(plot.links, c.links);
    EXPECT_EQ(plot.zigzags, c.zigzags);
    EXPECT_EQ(plot.cluster_count, c.clusters);
  }
}

TEST(Helix, proline_splits_a_cluster_into_two_numbered_in_order) {
  HelixPlot plot = plot_of("LLPLL");
  std::vector<int> clusters;
  for (const auto& residue : plot.residues) clusters.push_back(residue.cluster);
  EXPECT_EQ(clusters, (std::vector<int>{0, 0, -1, 1, 1}));
}

// The block geometry of one sequence, put as the first record of a pair whose
// second record has no gap, one block `width` columns wide.
hcapair::PairGeometry geometry_of(const std::string& sequence, int width) {
  std::string other(sequence.size(), 'A');
  auto judgement = judged(hcapair_test::pair(sequence, other));
  EXPECT_EQ(judgement->stop, hcapair::Stop::none);
  return hcapair::pair_geometry(*judgement, width);
}

// A line as (from column, from level, to column, to level).
using Line = std::vector<int>;
std::vector<Line> lines_of(const std::vector<hcapair::BlockLine>& lines) {
  std::vector<Line> out;
  for (const auto& l : lines)
    out.push_back({l.from_column, l.from_level, l.to_column, l.to_level});
  return out;
}

TEST(PairGeometry, links_across_a_gap_become_connectors_and_fill_nothing) {
  // L0 L1 at columns 0 and 1, then a gap, L2 at column 4: 1 and 2 are one
  // step apart on the helix but three columns apart in the alignment.
  auto g = geometry_of("LL--LAAAAA", 100);
  const hcapair::BlockBand& band = g.block_items[0].bands[0];
  EXPECT_EQ(band.copies, 2);
  // Levels: residue 0 at 0, 1 at 5, 2 at 10; both copies of each line.
  EXPECT_EQ(lines_of(band.links),
            (std::vector<Line>{{0, 0, 1, 5}, {0, 18, 1, 23}}));
  EXPECT_EQ(lines_of(band.connectors),
            (std::vector<Line>{{1, 5, 4, 10}, {1, 23, 4, 28}}));
  // The triangle 0-1-2 would be filled across the gap.
  EXPECT_TRUE(band.triangles.empty());
  ASSERT_EQ(band.gaps.size(), 1u);
  EXPECT_EQ(band.gaps[0].first, 2);
  EXPECT_EQ(band.gaps[0].last, 3);
  EXPECT_EQ(band.marks.size(), 2u * 8);

  // Residues 0, 3 and 4 are linked pairwise (steps 3, 1 and 4): a filled
  // triangle where the lower copy of 3 is drawn, none where a gap lies
  // inside it.
  auto plain = geometry_of("LAALLA", 100);
  EXPECT_TRUE(plain.block_items[0].bands[0].connectors.empty());
  ASSERT_EQ(plain.block_items[0].bands[0].triangles.size(), 1u);
  const auto& t = plain.block_items[0].bands[0].triangles[0];
  EXPECT_EQ(std::vector<int>(t.level, t.level + 3),
            (std::vector<int>{18, 15, 20}));
  auto gapped = geometry_of("LA--ALLA", 100);
  EXPECT_TRUE(gapped.block_items[0].bands[0].triangles.empty());
  EXPECT_EQ(lines_of(gapped.block_items[0].bands[0].links),
            (std::vector<Line>{{5, 15, 6, 20}}));
  EXPECT_EQ(gapped.block_items[0].bands[0].connectors.size(), 3u);
}

TEST(PairGeometry, lines_that_cross_a_block_edge_belong_to_both_blocks) {
  // Blocks of 3 columns: L at 1 and 2, 1 and 4 (3 apart), 2 and 6 (4 apart).
  auto g = geometry_of("ALLALALAAA", 3);
  ASSERT_EQ(g.blocks, 4);
  auto ends = [](const hcapair::BlockBand& band) {
    std::vector<std::vector<int>> out;
    for (const auto& l : band.links)
      out.push_back({l.from_column, l.to_column});
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  using Ends = std::vector<std::vector<int>>;
  EXPECT_EQ(ends(g.block_items[0].bands[0]), (Ends{{1, 2}, {1, 4}, {2, 6}}));
  EXPECT_EQ(ends(g.block_items[1].bands[0]), (Ends{{1, 4}, {2, 6}}));
  EXPECT_EQ(ends(g.block_items[2].bands[0]), (Ends{{2, 6}}));
  EXPECT_TRUE(g.block_items[3].bands[0].links.empty());
  // Marks only for the block's own residues.
  for (const auto& block : g.block_items)
    for (const auto& mark : block.bands[0].marks) {
      EXPECT_GE(mark.column, block.first);
      EXPECT_LE(mark.column, block.last);
    }
}

// Checks on the drawing of `sequence` in one block: every cluster has one
// connected drawing holding all its residues; every line and fill stays in
// the band's copies; no link or fill spans a column without a residue.
void expect_drawn_whole_and_gap_free(const std::string& sequence) {
  auto g = geometry_of(sequence, hcapair::max_stored_length);
  ASSERT_EQ(g.blocks, 1);
  const hcapair::BlockBand& band = g.block_items[0].bands[0];
  const HelixPlot& plot = g.plots[0];
  const int levels = band.copies * hcapair::turn_levels;

  // Places are column * levels + level; union-find over them.
  std::vector<int> parent(sequence.size() * levels);
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = int(i);
  std::function<int(int)> root = [&](int i) {
    return parent[i] == i ? i : parent[i] = root(parent[i]);
  };
  std::vector<bool> gap(sequence.size(), true);
  for (const auto& residue : plot.residues) gap[residue.column] = false;
  for (const auto& run : band.gaps)
    for (int c = run.first; c <= run.last; ++c) EXPECT_TRUE(gap[c]) << c;
  auto spans_gap = [&](int a, int b) {
    for (int c = std::min(a, b); c <= std::max(a, b); ++c)
      if (gap[c]) return true;
    return false;
  };
  for (const auto* lines : {&band.links, &band.connectors}) {
    for (const auto& l : *lines) {
      ASSERT_GE(std::min(l.from_level, l.to_level), 0);
      ASSERT_LT(std::max(l.from_level, l.to_level), levels);
      EXPECT_LE(std::abs(l.to_level - l.from_level), 8);
      EXPECT_EQ(spans_gap(l.from_column, l.to_column),
                lines == &band.connectors);
      parent[root(l.from_column * levels + l.from_level)] =
          root(l.to_column * levels + l.to_level);
    }
  }
  for (const auto& t : band.triangles)
    EXPECT_FALSE(spans_gap(t.column[0], t.column[2]));
  // Per cluster, the residues each component reaches.
  std::map<int, std::set<int>> reached;
  std::vector<int> size(plot.cluster_count);
  for (const auto& residue : plot.residues)
    if (residue.cluster >= 0) ++size[residue.cluster];
  for (const auto& mark : band.marks) {
    int cluster = plot.residues[mark.residue].cluster;
    if (cluster >= 0)
      reached[root(mark.column * levels + mark.level)].insert(mark.residue);
  }
  std::vector<bool> whole(plot.cluster_count, false);
  for (const auto& [place, residues] : reached) {
    int cluster = plot.residues[*residues.begin()].cluster;
    if (static_cast<int>(residues.size()) == size[cluster])
      whole[cluster] = true;
  }
  for (int c = 0; c < plot.cluster_count; ++c)
    EXPECT_TRUE(whole[c]) << "cluster " << c << " of " << sequence;
}

TEST(PairGeometry, every_cluster_is_drawn_whole_and_no_fill_covers_a_gap) {
  // A cluster winding round the helix more than once: V and L alternate one
  // and four residues apart, 100 + 400 degrees, for 40 residues.
  expect_drawn_whole_and_gap_free(
      "AVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAA");
  expect_drawn_whole_and_gap_free("LL--LAAAIIV---VAALP-LLAW");
  std::mt19937 random(5);
  for (int i = 0; i < 60; ++i) {
    std::string s;
    int length = 20 + static_cast<int>(random() % 400);
    for (int j = 0; j < length; ++j) s += "LIVFMAAKEPG---"[random() % 14];
    s += 'A';
    SCOPED_TRACE(s);
    expect_drawn_whole_and_gap_free(s);
  }
}

TEST(PairGeometry, clusters_taller_than_a_turn_get_more_copies) {
  // V and L alternate 1 and 4 residues apart: the chain rises 5 levels, then
  // 2, ten times over, from level 5 to level 73 of a net that then needs 5
  // copies (levels 0..89) to hold it.
  const std::string winding =
      "AVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAAVLAAA";
  auto one = geometry_of(winding, 100);
  ASSERT_EQ(one.plots[0].cluster_count, 1);
  EXPECT_EQ(one.block_items[0].bands[0].copies, 5);
  EXPECT_EQ(one.block_items[0].bands[1].copies, 2);  // no cluster
  // A block without the cluster keeps two copies. In blocks of 20 columns
  // each block counts its own part: columns 20-39 rise 26 levels from level
  // 15 and need a third copy, columns 0-19 rise as far from level 5 and
  // 40-59 rise 12, and need none.
  auto apart = geometry_of(winding + std::string(60, 'A'), 60);
  ASSERT_EQ(apart.blocks, 2);
  EXPECT_EQ(hcapair::block_copies(apart, 60), (std::vector<int>{5, 2, 2, 2}));
  EXPECT_EQ(hcapair::block_copies(apart, 20),
            (std::vector<int>{2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
  auto narrow = geometry_of(winding, 20);
  ASSERT_EQ(narrow.blocks, 3);
  EXPECT_EQ(narrow.block_items[1].bands[0].copies, 3);

  // The example's two long clusters in its first record (residues 170-182
  // and 198-217, counted from 1) wind past two copies; drawn in one block,
  // every cluster of both records is whole and no fill covers a gap.
  std::ifstream in(std::string(HCAPAIR_EXAMPLES) + "/distant-pair.aln",
                   std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in),
                    std::istreambuf_iterator<char>()};
  auto judgement = judged(bytes);
  auto g = hcapair::pair_geometry(*judgement, 100);
  const HelixPlot& a = g.plots[0];
  EXPECT_EQ(a.residues[169].cluster, a.residues[181].cluster);
  EXPECT_EQ(a.residues[197].cluster, a.residues[216].cluster);
  const int block = a.residues[169].column / 100;
  EXPECT_EQ(g.block_items[block].bands[0].copies, 3);
  EXPECT_EQ(hcapair::net_copies(a, 169, 182), 3);
  EXPECT_EQ(hcapair::net_copies(a, 197, 217), 3);
  for (const auto& record : judgement->records)
    expect_drawn_whole_and_gap_free(record.record.sequence);
}

TEST(PairFigures, placeholder_values_say_what_they_stand_for) {
  struct Case {
    const char* a;
    const char* b;
    std::string significance;
  };
  const std::vector<Case> cases = {
      {"VVVVAAAA", "AAAALLLL",
       "-log P\xC2\xB4 -10000.00 (no column hydrophobic in both)"},
      {"VVVV", "LLLL",
       "-log P\xC2\xB4 -0.00 (as many shared columns as chance gives)"},
      {"VVVVVAAAAA", "LLLLLGGGGG", "-log P\xC2\xB4 5.42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    auto figures = hcapair::pair_figures(*judged(hcapair_test::pair(c.a, c.b)));
    ASSERT_EQ(figures.size(), 6u);
    EXPECT_EQ(figures[3], c.significance);
  }
}

TEST(PairGeometry, marked_columns_equal_the_judges_common_hydrophobic_count) {
  std::vector<std::string> alignments;
  for (const char* name :
       {"close-pair.aln", "distant-pair.aln", "gapped-pair.aln"}) {
    std::ifstream in(std::string(HCAPAIR_EXAMPLES) + "/" + name,
                     std::ios::binary);
    alignments.emplace_back(std::istreambuf_iterator<char>(in),
                            std::istreambuf_iterator<char>());
  }
  std::mt19937 random(11);
  for (int i = 0; i < 200; ++i) {
    std::string a, b;
    int length = 1 + static_cast<int>(random() % 300);
    for (int j = 0; j < length; ++j) {
      a += "LIVFMWYAGKP--"[random() % 13];
      b += "LIVFMWYAGKP--"[random() % 13];
    }
    alignments.push_back(hcapair_test::pair(a + "A", "A" + b));
  }
  for (const std::string& alignment : alignments) {
    auto judgement = judged(alignment);
    ASSERT_EQ(judgement->stop, hcapair::Stop::none);
    auto g = hcapair::pair_geometry(*judgement, 100);
    EXPECT_EQ(static_cast<int>(g.common_columns.size()),
              judgement->columns.counts.shared_hydrophobic);
    for (int column : g.common_columns) {
      EXPECT_GE(column, g.window.start);
      EXPECT_LE(column, g.window.end);
    }
  }
}

TEST(PairGeometry, long_alignments_wrap_into_blocks) {
  struct Case {
    int length, width, blocks;
  };
  for (Case c : std::vector<Case>{{1, 100, 1},
                                  {100, 100, 1},
                                  {101, 100, 2},
                                  {2799, 100, 28},
                                  {240, 1, 240},
                                  {240, 2799, 1}}) {
    SCOPED_TRACE(testing::Message() << c.length << " by " << c.width);
    std::string body(static_cast<std::size_t>(c.length), 'A');
    auto judgement = judged(hcapair_test::pair(body, body));
    auto g = hcapair::pair_geometry(*judgement, c.width);
    EXPECT_EQ(g.columns, c.length);
    EXPECT_EQ(g.blocks, c.blocks);
  }
}

// (column, own number) of each residue number a band shows.
using Tick = std::pair<int, long>;
std::vector<Tick> ticks_of(const hcapair::BlockBand& band) {
  std::vector<Tick> out;
  for (const auto& t : band.numbers) out.emplace_back(t.column, t.number);
  return out;
}

// Residues are numbered where their own number is a multiple of 10, at
// their column: gaps are not counted, the start comes from the file (0 for
// none numbers from 1), and each block numbers its own residues.
TEST(ResidueNumbers, every_tenth_own_number_at_its_residues_column) {
  // 25 residues; the gap after the fifth shifts the columns of the rest.
  const std::string row = "--AKDEA---KDEAKDEAKDEAKDEAKDEA";
  struct Case {
    long start;
    int width;
    std::vector<std::vector<Tick>> blocks;  // per block of the first row
  };
  const std::vector<Case> cases = {
      // From 1: residues 10 and 20 (0-based 9 and 19) at columns 14, 24.
      {0, 100, {{{14, 10}, {24, 20}}}},
      {1, 100, {{{14, 10}, {24, 20}}}},
      // A Stockholm NAME/1495-1519: 1500 and 1510 are residues 5 and 15;
      // residue 5 is the first after the gap.
      {1495, 100, {{{10, 1500}, {20, 1510}}}},
      // A range starting on a multiple of 10 numbers its first residue.
      {30, 100, {{{2, 30}, {15, 40}, {25, 50}}}},
      // Wrapped at 12 columns: each block numbers only its own residues.
      {1495, 12, {{{10, 1500}}, {{20, 1510}}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " at " << c.width);
    std::string other(row.size(), 'A');
    auto judgement = judged(hcapair_test::pair(row, other));
    auto g = hcapair::pair_geometry(*judgement, c.width, {c.start, 0});
    ASSERT_EQ(g.block_items.size(), c.blocks.size());
    for (std::size_t b = 0; b < c.blocks.size(); ++b) {
      EXPECT_EQ(ticks_of(g.block_items[b].bands[0]), c.blocks[b]) << b;
      // The second row, without a start, counts from 1 by its columns.
      std::vector<Tick> second;
      for (int col = g.block_items[b].first; col <= g.block_items[b].last;
           ++col)
        if ((col + 1) % 10 == 0) second.emplace_back(col, col + 1);
      EXPECT_EQ(ticks_of(g.block_items[b].bands[1]), second) << b;
    }
  }
}

// One sequence's plot leaves its gaps out: residue r in column r, its own
// number first_number + r, wrapped at the block width.
TEST(SequenceGeometry, gaps_are_removed_and_blocks_number_the_residues) {
  auto g =
      hcapair::sequence_geometry("--MKV-LAA--GIVL-LLWV-ACDEFGHIK", 1491, 8);
  EXPECT_EQ(g.residues, 23);
  EXPECT_EQ(g.plot.first_number, 1491);
  ASSERT_EQ(g.block_items.size(), 3u);
  const int firsts[] = {0, 8, 16}, lasts[] = {7, 15, 22};
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(g.block_items[b].first, firsts[b]);
    EXPECT_EQ(g.block_items[b].last, lasts[b]);
    EXPECT_TRUE(g.block_items[b].band.gaps.empty()) << b;
  }
  for (int r = 0; r < g.residues; ++r) EXPECT_EQ(g.plot.residues[r].column, r);
  EXPECT_EQ(std::string(1, g.plot.residues[6].letter), "G");
  // 1500 is residue 9, 1510 residue 19.
  EXPECT_EQ(ticks_of(g.block_items[0].band), std::vector<Tick>{});
  EXPECT_EQ(ticks_of(g.block_items[1].band), (std::vector<Tick>{{9, 1500}}));
  EXPECT_EQ(ticks_of(g.block_items[2].band), (std::vector<Tick>{{19, 1510}}));
  // The copies each block needs, as the picture at another width asks.
  std::vector<int> copies;
  for (const auto& block : g.block_items) copies.push_back(block.band.copies);
  EXPECT_EQ(hcapair::sequence_block_copies(g, 8), copies);
}

struct TextCase {
  const char* name;
  std::string in, out;
};

// tests/pictures/family.fasta: s1 to s3 hold a cluster at columns 5-9
// (0-based), s4 one at 8-12, sharing columns 8 and 9 with them; s5 has none
// there and a cluster of its own at 20-23.
const std::vector<std::string> family_rows = {
    "AKDEAVLIVLAKDEGSTNQRAKDEAKDEAK", "AKDE-VLLVLAKDEGSTNQRAKDEAKDEAK",
    "AKDEAILIVFAKDEGSTNQRAKDEAKDEAK", "AKDEAKDEVLIVLKDEGSTNQRAKDEAKDE",
    "AKDEAKDEKDAKDEGSTNQRLIVLAKDEAK"};

std::vector<HelixPlot> plots_of(const std::vector<std::string>& rows) {
  std::vector<HelixPlot> plots;
  for (const std::string& row : rows) plots.push_back(plot_of(row));
  return plots;
}

// Four of five sequences hold a cluster sharing columns with the
// reference's: conserved for any fraction up to 4/5, one group over the
// reference cluster's columns. s5's cluster shares no column with any
// reference cluster and belongs to no group, even where one sequence would
// be enough.
TEST(ConservedClusters,
     a_reference_cluster_is_conserved_where_enough_sequences_answer_it) {
  const std::vector<HelixPlot> plots = plots_of(family_rows);
  for (const HelixPlot& plot : plots) ASSERT_EQ(plot.cluster_count, 1);
  struct Case {
    double fraction;
    bool conserved;
  };
  for (Case c : {Case{0.2, true}, Case{0.5, true}, Case{0.8, true},
                 Case{0.81, false}, Case{1.0, false}}) {
    SCOPED_TRACE(c.fraction);
    ConservedClusters found = conserved_clusters(plots, c.fraction);
    ASSERT_EQ(found.group.size(), 5u);
    int group = c.conserved ? 0 : -1;
    EXPECT_EQ(found.group[4], std::vector<int>{-1});
    ASSERT_EQ(found.spans.size(), c.conserved ? 1u : 0u);
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(found.group[s], std::vector<int>{group});
    if (c.conserved) {
      EXPECT_EQ(found.spans[0].first, 5);
      EXPECT_EQ(found.spans[0].last, 9);
      EXPECT_EQ(found.reference_cluster, std::vector<int>{0});
    }
  }
  // 0.7 of 10 asks for 7 sequences, though 0.7 x 10 comes out above 7 in
  // binary: seven copies of s1 and three of s5 make s1's cluster conserved.
  std::vector<std::string> ten(7, family_rows[0]);
  ten.insert(ten.end(), 3, family_rows[4]);
  ConservedClusters seven = conserved_clusters(plots_of(ten), 0.7);
  EXPECT_EQ(seven.group[0], std::vector<int>{0});
  EXPECT_EQ(seven.group[9], std::vector<int>{-1});
}

// A long cluster overlapping both of the reference's clusters does not join
// them: it answers the one it shares the most columns with (the earlier on
// a tie), and the groups stay the reference clusters' size.
TEST(ConservedClusters, overlapping_clusters_do_not_chain_into_one_group) {
  std::vector<std::string> rows = {"VLKDEKDEKDEKDLV", "VLKDEKDEKDEKDLV",
                                   "KVLLVLLVLLVLLVK", "KKKKKKKKKKKVLLV"};
  ConservedClusters found = conserved_clusters(plots_of(rows), 0.5);
  EXPECT_EQ(found.group[0], (std::vector<int>{0, 1}));
  EXPECT_EQ(found.group[1], (std::vector<int>{0, 1}));
  EXPECT_EQ(found.group[2], std::vector<int>{0});  // one column with each
  EXPECT_EQ(found.group[3], std::vector<int>{1});  // two with the second
  ASSERT_EQ(found.spans.size(), 2u);
  EXPECT_EQ(found.spans[0].first, 0);
  EXPECT_EQ(found.spans[0].last, 1);
  EXPECT_EQ(found.spans[1].first, 13);
  EXPECT_EQ(found.spans[1].last, 14);
}

// Neighbours with columns between them that most rows lack (a profile
// aligner's insert columns) are drawn without a line; a gap where most rows
// hold residues is the sequence's own, bridged by a dashed connector.
TEST(FamilyGeometry, only_a_gap_of_the_sequences_own_is_bridged) {
  struct Case {
    std::vector<std::string> rows;
    bool connector;  // in the last row's band
  };
  const Case cases[] = {
      {{"L--L", "LAAL", "L--L"}, false},  // columns 1-2 are insert columns
      {{"LAAL", "LAAL", "L--L"}, true},   // the last row's own gap
      {{"LA-L", "LAAL", "L--L"}, true},   // column 1 is its own, 2 an insert
      {{"LAAL", "LAAL", "LAAL"}, false},  // no gap: a link, no connector
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows[0] + " " + c.rows[1] + " " + c.rows[2]);
    hcapair::FamilyGeometry g = hcapair::family_geometry(c.rows, 0.5, 100);
    const hcapair::BlockBand& band = g.block_items[0].bands[2];
    EXPECT_EQ(!band.connectors.empty(), c.connector);
    EXPECT_EQ(!band.links.empty(), c.rows[2] == "LAAL");
  }
}

TEST(XmlText, escapes_markup_and_makes_outside_bytes_valid_utf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<TextCase> cases = {
      {"markup", "a<b&c>d\"e'f", "a&lt;b&amp;c&gt;d&quot;e&#39;f"},
      {"entity-looking text is escaped too", "&amp;", "&amp;amp;"},
      {"valid UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"Latin-1 acute accent", "P\xB4", "P" + fffd},
      {"cut sequence", "a\xC3", "a" + fffd},
      {"cut sequence before ASCII", "\xE2\x82z", fffd + fffd + "z"},
      {"overlong slash", "\xC0\xAF", fffd + fffd},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"non-characters XML forbids", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
      {"tab kept, line ends dropped", "a\tb\r\n", "a\tb"},
      {"C0, DEL and C1 dropped",
       "a\x01\x1B\x7F\xC2\x85"
       "b",
       "ab"},
      {"NUL dropped", "a\0b"s, "ab"},
      {"empty", "", ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hcapair::xml_text(c.in), c.out);
  }
}

TEST(TextWidth, a_shortened_line_ends_whole_and_leaves_room_for_the_ellipsis) {
  using hcapair::fitting_text;
  using hcapair::text_width;
  EXPECT_EQ(fitting_text("short", 14, 200), "short");
  EXPECT_EQ(text_width("W", 100), 111);       // the widest ASCII letter
  EXPECT_EQ(text_width("\xC3\xA9", 10), 10);  // other characters: one em
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  for (int width : {0, 13, 14, 50, 99}) {
    SCOPED_TRACE(width);
    std::string_view cut = fitting_text(accents, 10, width);
    EXPECT_EQ(cut.size() % 2, 0u);  // no character split
    EXPECT_LE(text_width(cut, 10) + 10, std::max(width, 10));
    EXPECT_GT(text_width(cut, 10) + 20, width);  // no more cut than needed
  }
  // A byte that is not UTF-8 counts as one character.
  EXPECT_EQ(fitting_text("\xFF\xFF\xFF", 10, 25), "\xFF");
}

// At 10 pixels and 100 wide there is room for 9 ems beside the ellipsis:
// the start takes up to 3, the end what is left.
TEST(TextWidth, a_long_name_keeps_its_start_and_its_distinguishing_end) {
  struct Case {
    const char* what;
    std::string name, shown;
    int width;
  };
  const std::string e = "\xC3\xA9", dots = "\xE2\x80\xA6";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::vector<Case> cases = {
      {"fits whole", "HBA_HUMAN", "HBA_HUMAN", 100},
      {"a database id", "sp|P69905|HBA_HUMAN", "sp|P" + dots + "BA_HUMAN", 100},
      {"alike but for the end (1)", "tr|A0A2K5QXF4|A0A2K5QXF4_CEBIM/12-156",
       "tr|A0" + dots + "IM/12-156", 100},
      {"alike but for the end (2)", "tr|A0A2K5QXF4|A0A2K5QXF4_CEBIM/12-157",
       "tr|A0" + dots + "IM/12-157", 100},
      {"two-byte characters", times(e, 20), times(e, 3) + dots + times(e, 6),
       100},
      {"a cut next to a three-byte one", "ab" + times("\xE2\x82\xAC", 12),
       "ab\xE2\x82\xAC" + dots + times("\xE2\x82\xAC", 6), 100},
      {"bytes that are not UTF-8", std::string(20, '\xFF'),
       std::string(3, '\xFF') + dots + std::string(6, '\xFF'), 100},
      {"no room but for the ellipsis", "sp|P69905|HBA_HUMAN", dots, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = hcapair::middle_shortened(c.name, 10, c.width);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(hcapair::text_width(shown, 10), std::max(c.width, 10));
  }
}

TEST(TableGeometry, places_points_against_the_axes_and_the_threshold_line) {
  std::string bytes =
      table_row("hundred.aln", 100, "64.25", "Above threshold", "20.10") +
      table_row("none.aln", 50, "-10000.00", "Below threshold", "17.68") +
      table_row("touch.aln", 0, "-10000.00", "Below threshold", "15.26") +
      table_row("apart.aln", -3, "-10000.00", "Below threshold", "15.11") +
      table_row("low.aln", 20, "-3.50", "Below threshold", "16.23");
  auto table = hcapair::read_results_table(bytes);
  auto g = hcapair::table_geometry(table);
  // The axes span the data: lengths from 0 to 100, ticks every 20; values
  // from -3.50 to 64.25, 0 and the threshold at 100 (20.10) inside, ticks
  // every 10.
  EXPECT_EQ(g.x_axis.low, 0);
  EXPECT_EQ(g.x_axis.high, 100);
  EXPECT_EQ(g.x_axis.ticks, (std::vector<long long>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(g.y_axis.low, -350);
  EXPECT_EQ(g.y_axis.high, 6425);
  EXPECT_EQ(g.y_axis.ticks,
            (std::vector<long long>{0, 1000, 2000, 3000, 4000, 5000, 6000}));
  const int bottom = g.top + g.height;
  // The data lie 6 pixels inside the frame: 708 by 408 pixels.
  ASSERT_EQ(g.inset, 6);
  ASSERT_EQ(g.width, 720);
  ASSERT_EQ(g.height, 420);
  // 15.26 at x = 0 and 20.10 at x = 100: 187600 and 236000 of 677500
  // ten-thousandths above the lowest value.
  EXPECT_EQ(g.threshold_x, (std::vector<int>{g.left + 6, g.left + 714}));
  EXPECT_EQ(g.threshold_y,
            (std::vector<int>{bottom - 6 - 113, bottom - 6 - 142}));

  EXPECT_EQ(g.windowless, 2);
  EXPECT_EQ(g.strip_count, 1);
  ASSERT_EQ(g.points.size(), 3u);
  // Below threshold first, in table order; Above threshold last, on top.
  EXPECT_EQ(g.points[0].row, 1);
  EXPECT_EQ(g.points[0].x, g.left + 6 + 354);
  EXPECT_EQ(g.points[0].y, g.strip_y);
  EXPECT_GT(g.strip_y, bottom);
  EXPECT_EQ(g.points[1].row, 4);
  EXPECT_EQ(g.points[1].x, g.left + 6 + 142);  // 141.6
  EXPECT_EQ(g.points[1].y, bottom - 6);        // the lowest value
  EXPECT_EQ(g.points[2].row, 0);
  EXPECT_EQ(g.points[2].x, g.left + 714);
  EXPECT_EQ(g.points[2].y, g.top + 6);  // the highest
  EXPECT_EQ(
      g.verdict_counts[static_cast<int>(hcapair::Verdict::above_threshold)], 1);
  EXPECT_EQ(
      g.verdict_counts[static_cast<int>(hcapair::Verdict::below_threshold)], 2);
}

TEST(TableGeometry,
     rows_without_a_finite_significance_are_counted_not_skipped) {
  std::string bytes =
      table_row("nan.aln", 100, "nan",
                "Too many gaps, but still above threshold", "20.10") +
      table_row("inf.aln", 100, "-inf", "Below threshold", "20.10") +
      table_row("low.aln", 20, "-3.50", "Below threshold", "16.23");
  auto table = hcapair::read_results_table(bytes);
  EXPECT_TRUE(table.faults.empty());
  ASSERT_EQ(table.rows.size(), 3u);
  auto g = hcapair::table_geometry(table);
  EXPECT_EQ(g.not_finite, 2);
  EXPECT_EQ(g.windowless, 0);
  ASSERT_EQ(g.points.size(), 1u);
  EXPECT_EQ(g.points[0].row, 2);
  EXPECT_EQ(g.x_axis.high, 20);  // the axes span the placed rows only
  std::string svg = hcapair::table_svg(table, g, "t.txt");
  EXPECT_NE(svg.find("2 rows have a -log P\xC2\xB4 of nan or inf and no "
                     "place on the plot."),
            std::string::npos);
  EXPECT_EQ(svg.find("skipped"), std::string::npos);
}

TEST(TableGeometry, axis_pixels_round_to_the_nearest_with_halves_up) {
  struct Case {
    long long value, low, high;
    int size, pixel;
  };
  for (Case c : std::vector<Case>{{0, 0, 2, 1, 0},
                                  {1, 0, 2, 1, 1},
                                  {1, 0, 3, 1, 0},
                                  {2, 0, 3, 1, 1},
                                  {-5, -10, 10, 100, 25},
                                  {10, -10, 10, 100, 100}}) {
    EXPECT_EQ(hcapair::axis_pixel(c.value, c.low, c.high, c.size), c.pixel)
        << c.value << " in " << c.low << ".." << c.high;
  }
}

TEST(TableGeometry, an_empty_table_still_has_axes_that_hold_the_line) {
  auto table = hcapair::read_results_table("");
  auto g = hcapair::table_geometry(table);
  EXPECT_TRUE(g.points.empty());
  EXPECT_GT(g.x_axis.high, g.x_axis.low);
  // The x axis ends at length 1, where the threshold is 15.3084: the y axis
  // ends at it rounded up to the hundredth, so the line is drawn whole.
  EXPECT_EQ(g.x_axis.high, 1);
  EXPECT_EQ(g.y_axis.high, 1531);
  EXPECT_GE(g.threshold_y.back(), g.top);
}

// The line, the y axis's top and the legend follow the judge's own threshold
// at every window length a record allows.
TEST(TableGeometry, the_line_and_legend_follow_the_judges_threshold) {
  hcapair::ResultsTable table;
  hcapair::ResultsRow r{};
  r.file = "a.aln";
  r.log_p = 0;
  table.rows.push_back(r);
  // The judge's threshold to the four decimals of its constants.
  auto judge = [](int length) {
    return std::llround(hcapair::significance_threshold(length) * 10000);
  };
  for (int length = 1; length <= 2799; ++length) {
    table.rows[0].length = length;
    auto g = hcapair::table_geometry(table);
    auto pixel = [&g](long long ten_thousandths) {
      return g.top + g.height - g.inset -
             hcapair::axis_pixel(ten_thousandths, g.y_axis.low * 100,
                                 g.y_axis.high * 100, g.height - 2 * g.inset);
    };
    // At x = 0 and x = length; the axis ends at the line's end rounded up.
    if (g.y_axis.high != (judge(length) + 99) / 100 ||
        g.threshold_y !=
            std::vector<int>{pixel(judge(0)), pixel(judge(length))}) {
      ADD_FAILURE() << "length " << length << ": axis top " << g.y_axis.high
                    << ", line " << g.threshold_y[0] << " to "
                    << g.threshold_y[1];
      break;
    }
  }
  // The legend's formula gives the judge's threshold to the bit.
  std::string formula =
      hcapair::table_legend_lines(hcapair::table_geometry(table))[3];
  const std::string times = " \xC3\x97 Length + ";
  ASSERT_EQ(formula.substr(0, 12), "threshold = ");
  ASSERT_NE(formula.find(times), std::string::npos);
  double slope = std::stod(formula.substr(12));
  double at_zero =
      std::stod(formula.substr(formula.find(times) + times.size()));
  for (int length = 0; length <= 2799; ++length)
    if (length * slope + at_zero != hcapair::significance_threshold(length)) {
      ADD_FAILURE() << formula << " at length " << length;
      break;
    }
}

// A window with no column hydrophobic in both, judged, written as its row
// and read back, lands in the strip, whose legend and axis name the value
// the row holds; a row one hundredth above it is an ordinary point.
TEST(TableGeometry, the_strip_holds_the_judges_value_for_no_shared_column) {
  auto judgement = judged(hcapair_test::pair("VVVVAAAA", "GGGGAAAA"));
  ASSERT_EQ(judgement->columns.counts.shared_hydrophobic, 0);
  std::string written = hcapair::format_results_row("none.aln", *judgement);
  std::string cell = written;
  for (int i = 0; i < hcapair::column_log_p; ++i)
    cell.erase(0, cell.find('\t') + 1);
  cell = cell.substr(1, cell.find(" \t") - 1);  // hcapair's blanks around it
  auto table = hcapair::read_results_table(written);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_TRUE(hcapair::shows_no_shared_column(table.rows[0]));
  auto g = hcapair::table_geometry(table);
  ASSERT_EQ(g.points.size(), 1u);
  EXPECT_EQ(g.points[0].y, g.strip_y);
  EXPECT_EQ(g.strip_count, 1);
  EXPECT_EQ(hcapair::table_legend_lines(g)[5],
            "(-log P\xC2\xB4 " + cell + "): 1 row");
  std::string svg = hcapair::table_svg(table, g, "t");
  std::string whole = cell.substr(0, cell.find('.'));
  EXPECT_NE(svg.find("text-anchor=\"end\" fill=\"#333\">" + whole + "</text>"),
            std::string::npos);

  double above = table.rows[0].log_p + 0.01;
  table.rows[0].log_p = above;
  EXPECT_FALSE(hcapair::shows_no_shared_column(table.rows[0]));
  g = hcapair::table_geometry(table);
  EXPECT_EQ(g.strip_count, 0);
  EXPECT_EQ(g.y_axis.low, std::llround(above * 100));
}

TEST(TableGeometry,
     a_log_length_axis_spreads_short_windows_and_bends_the_line) {
  std::string bytes =
      table_row("a.aln", 10, "5.00", "Below threshold", "15.74") +
      table_row("b.aln", 100, "30.00", "Above threshold", "20.10") +
      table_row("c.aln", 1000, "70.00", "Above threshold", "63.66");
  auto table = hcapair::read_results_table(bytes);
  auto g = hcapair::table_geometry(table, true);
  EXPECT_TRUE(g.x_axis.logarithmic);
  EXPECT_EQ(g.x_axis.low, 10);
  EXPECT_EQ(g.x_axis.high, 1000);
  EXPECT_EQ(g.x_axis.ticks,
            (std::vector<long long>{10, 20, 50, 100, 200, 500, 1000}));
  ASSERT_EQ(g.points.size(), 3u);
  EXPECT_EQ(g.points[0].x, g.left + g.inset);
  EXPECT_EQ(g.points[1].x, g.left + g.width / 2);  // 100: half way
  EXPECT_EQ(g.points[2].x, g.left + g.width - g.inset);
  // The line is the threshold at the length under each of its points: from
  // 15.74 at 10 to 63.66 at 1000, through 20.10 at 100.
  const int bottom = g.top + g.height;
  auto pixel = [&](double value) {
    return bottom - g.inset -
           static_cast<int>(std::floor(
               (value * 100 - g.y_axis.low) * (g.height - 2 * g.inset) /
                   double(g.y_axis.high - g.y_axis.low) +
               0.5));
  };
  ASSERT_GT(g.threshold_x.size(), 100u);
  EXPECT_EQ(g.threshold_x.front(), g.left + g.inset);
  EXPECT_EQ(g.threshold_x.back(), g.left + g.width - g.inset);
  EXPECT_EQ(g.threshold_y.front(), pixel(15.744));
  EXPECT_EQ(g.threshold_y.back(), pixel(63.66));
  for (std::size_t i = 0; i < g.threshold_x.size(); ++i) {
    if (g.threshold_x[i] != g.left + g.width / 2) continue;
    EXPECT_EQ(g.threshold_y[i], pixel(20.10));
  }
  for (std::size_t i = 1; i < g.threshold_y.size(); ++i)
    EXPECT_LE(g.threshold_y[i], g.threshold_y[i - 1]);
}

// Labels go to the rows farthest from the line on each side, by turns, most
// distant first, ties in table order; the strip's rows have no distance.
TEST(TableGeometry, labels_name_the_farthest_rows_on_each_side_by_turns) {
  std::string bytes =
      table_row("far-above.aln", 100, "90.00", "Above threshold", "20.10") +
      table_row("near-above.aln", 100, "20.10", "Above threshold", "20.10") +
      table_row("strip.aln", 100, "-10000.00", "Below threshold", "20.10") +
      table_row("far-below.aln", 200, "0.00", "Below threshold", "24.94") +
      table_row("mid-above.aln", 10, "40.00", "Above threshold", "15.74") +
      table_row("near-below.aln", 100, "20.09", "Below threshold", "20.10") +
      table_row("tie-below.aln", 200, "0.00", "Below threshold", "24.94");
  auto table = hcapair::read_results_table(bytes);
  ASSERT_EQ(table.rows.size(), 7u);
  struct Case {
    int asked;
    std::vector<int> rows;  // labelled rows, in order
  };
  for (const Case& c : std::vector<Case>{
           {0, {}}, {1, {0, 3}}, {2, {0, 3, 4, 6}}, {50, {0, 3, 4, 6, 1, 5}}}) {
    SCOPED_TRACE(c.asked);
    auto g = hcapair::table_geometry(table, false, c.asked);
    std::vector<int> rows;
    for (const auto& l : g.labels) {
      rows.push_back(l.row);
      EXPECT_EQ(l.above,
                table.rows[l.row].verdict == hcapair::Verdict::above_threshold);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(g.unplaced_labels, 0);
  }
}

// However crowded the points, labels overlap no other label and no labelled
// point, stay inside the plot area, and name their point beside it or
// joined to it by a line; a long name is shortened. Labels with no room
// left are counted, not drawn over others.
TEST(TableGeometry, labels_never_overlap_and_stay_in_the_plot) {
  std::string bytes;
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    int length = 50 + static_cast<int>(random() % 40);
    std::string sig = std::to_string(static_cast<int>(random() % 60)) + ".00";
    std::string name = "crowd/pair_" + std::to_string(i) + ".aln";
    bytes += table_row(name, length, sig, "Below threshold", "20.10");
  }
  // The farthest above, with a name too long for a label.
  bytes += table_row("crowd/pair_far" + std::string(80, 'w') + ".aln", 70,
                     "99.00", "Above threshold", "18.65");
  auto table = hcapair::read_results_table(bytes);
  ASSERT_TRUE(table.faults.empty());
  for (bool log_length : {false, true}) {
    SCOPED_TRACE(log_length ? "log" : "linear");
    auto g = hcapair::table_geometry(table, log_length, hcapair::most_labels);
    EXPECT_EQ(static_cast<int>(g.labels.size()) + g.unplaced_labels,
              2 * hcapair::most_labels);
    EXPECT_GT(g.labels.size(), 40u);
    bool shortened = false;
    for (std::size_t i = 0; i < g.labels.size(); ++i) {
      const auto& a = g.labels[i];
      SCOPED_TRACE(std::string(table.rows[a.row].file));
      EXPECT_GE(a.x, g.left);
      EXPECT_LE(a.x + a.width, g.left + g.width);
      EXPECT_GE(a.y, g.top);
      EXPECT_LE(a.y + hcapair::label_height, g.top + g.height);
      EXPECT_LE(a.width, hcapair::label_text_width + 2 * hcapair::label_margin);
      shortened = shortened || a.shown < int(table.rows[a.row].file.size());
      // Beside its point unless a leader joins them.
      if (!a.leader) {
        EXPECT_TRUE(a.point_y > a.y && a.point_y < a.y + hcapair::label_height);
        EXPECT_TRUE(a.x > a.point_x || a.x + a.width < a.point_x);
      }
      for (std::size_t j = 0; j < g.labels.size(); ++j) {
        const auto& b = g.labels[j];
        bool covers_point =
            b.point_x + 3 >= a.x && b.point_x - 3 < a.x + a.width &&
            b.point_y + 3 >= a.y && b.point_y - 3 < a.y + hcapair::label_height;
        EXPECT_FALSE(covers_point) << "covers the point of label " << j;
        if (j == i) continue;
        bool overlap = a.x < b.x + b.width && b.x < a.x + a.width &&
                       a.y < b.y + hcapair::label_height &&
                       b.y < a.y + hcapair::label_height;
        EXPECT_FALSE(overlap) << "overlaps label " << j;
      }
    }
    EXPECT_TRUE(shortened);
    std::string svg = hcapair::table_svg(table, g, "t");
    EXPECT_NE(svg.find("\xE2\x80\xA6<title>crowd/pair_"), std::string::npos);
    if (g.unplaced_labels > 0) {
      EXPECT_NE(svg.find(std::to_string(g.unplaced_labels) +
                         " labels found no room on the plot"),
                std::string::npos);
    }
  }
}

TEST(TableGeometry, large_tables_draw_each_pixel_once_and_count_exactly) {
  hcapair::ResultsTable table;
  std::vector<std::string> texts;
  hcapair::ResultsRow r{};
  r.file = "f.aln";
  for (int i = 0; i < 20000; ++i) {
    r.length = 100 + i % 7;
    r.log_p = i % 3 == 0 ? -10000.0 : 5.0;
    r.verdict = i % 5 == 0 ? hcapair::Verdict::above_threshold
                           : hcapair::Verdict::below_threshold;
    table.rows.push_back(r);
  }
  auto g = hcapair::table_geometry(table);
  int drawn = 0;
  std::set<std::tuple<int, int, int>> places;
  for (const auto& p : g.points) {
    drawn += p.count;
    auto verdict = static_cast<int>(table.rows[p.row].verdict);
    EXPECT_TRUE(places.insert({verdict, p.x, p.y}).second);
  }
  EXPECT_EQ(drawn, 20000);
  EXPECT_LE(g.points.size(), 2u * 7 * 2);
  EXPECT_EQ(
      g.verdict_counts[static_cast<int>(hcapair::Verdict::above_threshold)],
      4000);
  EXPECT_EQ(g.strip_count, 6667);
  std::string svg = hcapair::table_svg(table, g, "t");
  EXPECT_LT(svg.size(), 20000u);
  EXPECT_NE(svg.find("rows at this point"), std::string::npos);
  EXPECT_NE(svg.find("(16000)"), std::string::npos);

  // At or below the limit every row keeps its own point.
  table.rows.resize(hcapair::merge_above_rows);
  EXPECT_EQ(hcapair::table_geometry(table).points.size(),
            static_cast<std::size_t>(hcapair::merge_above_rows));
}

}  // namespace
