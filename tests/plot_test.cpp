// The pictures' numbers: where residues sit on the helix, which clusters and
// links a sequence forms, which columns the pair marks, how outside text is
// made safe, how a results table reads back and where its points go.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "plot/helix.h"
#include "plot/pair_geometry.h"
#include "plot/table_plot.h"
#include "plot/text.h"
#include "report/results_reader.h"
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
using hcapair::HelixLink;
using hcapair::HelixPlot;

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

TEST(Helix, every_residue_appears_twice_one_turn_apart_in_its_column) {
  const std::string sequence = "MK-PLVDE--AWGTSYIIF-";
  HelixPlot plot = plot_of(sequence);
  std::vector<hcapair::HelixMark> marks = hcapair::helix_marks(plot);
  ASSERT_EQ(plot.residues.size(), 16u);
  ASSERT_EQ(marks.size(), 2 * plot.residues.size());
  for (std::size_t r = 0; r < plot.residues.size(); ++r) {
    const auto& lower = marks[2 * r];
    const auto& upper = marks[2 * r + 1];
    EXPECT_EQ(lower.residue, static_cast<int>(r));
    EXPECT_EQ(upper.residue, static_cast<int>(r));
    EXPECT_EQ(lower.column, plot.residues[r].column);
    EXPECT_EQ(upper.column, lower.column);
    EXPECT_EQ(sequence[lower.column], plot.residues[r].letter);
    EXPECT_EQ(lower.level, hcapair::helix_level(static_cast<int>(r)));
    EXPECT_EQ(upper.level, lower.level + hcapair::turn_levels);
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

TEST(Helix, links_are_drawn_between_the_closest_copies) {
  struct Case {
    HelixLink link;
    std::vector<std::vector<int>> segments;  // from_level, to_level
  };
  // Levels: residue 0 at 0, 1 at 5, 3 at 15, 4 at 2, 7 at 17, 8 at 4.
  const std::vector<Case> cases = {
      {{0, 1, 0}, {{0, 5}, {18, 23}}},  // same copy, drawn in both
      {{3, 4, 1}, {{15, 20}}},          // up across the cut, once
      {{4, 7, -1}, {{20, 17}}},         // down across the cut, once
      {{7, 8, 1}, {{17, 22}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.link);
    hcapair::HelixSegment segments[2];
    int n = hcapair::link_segments(c.link, segments);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < n; ++i)
      got.push_back({segments[i].from_level, segments[i].to_level});
    EXPECT_EQ(got, c.segments);
  }
  // Whatever the sequence, no drawn line spans more than half a turn.
  std::mt19937 random(7);
  std::string sequence;
  for (int i = 0; i < 2000; ++i) sequence += "LIVFMWYAP"[random() % 9];
  HelixPlot plot = plot_of(sequence);
  ASSERT_FALSE(plot.links.empty());
  for (const auto& link : plot.links) {
    hcapair::HelixSegment segments[2];
    int n = hcapair::link_segments(link, segments);
    for (int i = 0; i < n; ++i) {
      EXPECT_LE(std::abs(segments[i].to_level - segments[i].from_level), 8);
      EXPECT_GE(std::min(segments[i].from_level, segments[i].to_level), 0);
      EXPECT_LT(std::max(segments[i].from_level, segments[i].to_level),
                hcapair::band_levels);
    }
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

struct TextCase {
  const char* name;
  std::string in, out;
};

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

const std::string table_header =
    "FILE.ALN\t Align length\tIdentities\tHydrophobic A\tLength A\t"
    "Hydrophobic B\tLength B\tCommon Hydrophobic\tHCA score\tProline score\t"
    "Charged aa score\t -log P\xB4 \tLength (no gaps)\tLength\tThreshold\n";

std::string row(const std::string& file, int length, const std::string& sig,
                const std::string& verdict, const std::string& threshold) {
  return file +
         " \t 240  \t 210 \t 91 \t 240 \t 89 \t 240  \t 85 \t 0.93  \t "
         "0.785714\t 0.816667 \t " +
         sig + " \t 240 \t " + std::to_string(length) + "\t " + verdict + ": " +
         threshold + " \n";
}

TEST(ResultsReader, reads_the_rows_hcapair_writes) {
  std::string bytes =
      table_header +
      row("close-pair.aln", 240, "117.75", "Above threshold", "26.88") +
      row("with blanks.aln", 300, "6.98", "Below threshold", "29.78") +
      row("none.aln", 4, "-10000.00", "Below threshold", "15.45") +
      row("gapped.aln", 317, "85.72",
          "Too many gaps, but still above threshold", "30.60");
  auto table = hcapair::read_results_table(bytes);
  EXPECT_TRUE(table.faults.empty());
  ASSERT_EQ(table.rows.size(), 4u);
  const auto& first = table.rows[0];
  EXPECT_EQ(first.file, "close-pair.aln");
  EXPECT_EQ(first.length, 240);
  EXPECT_EQ(first.log_p, 117.75);
  EXPECT_EQ(first.verdict, hcapair::Verdict::above_threshold);
  EXPECT_EQ(first.common_hydrophobic, 85);
  EXPECT_EQ(first.hca_score, 0.93);
  EXPECT_EQ(first.threshold, 26.88);
  EXPECT_EQ(table.rows[1].file, "with blanks.aln");
  EXPECT_EQ(table.rows[2].log_p, -10000.0);
  EXPECT_EQ(table.rows[3].verdict, hcapair::Verdict::too_many_gaps);
}

TEST(ResultsReader, takes_crlf_and_headers_anywhere_and_rows_without_header) {
  std::string one = row("a.aln", 10, "5.42", "Below threshold", "15.74");
  std::string crlf = one.substr(0, one.size() - 1) + "\r\n";
  std::string utf8_header = table_header;
  utf8_header.replace(utf8_header.find('\xB4'), 1, "\xC2\xB4");
  for (const std::string& bytes :
       {one + one, crlf + crlf, table_header + one + table_header + one,
        utf8_header + crlf + one, one + one.substr(0, one.size() - 1)}) {
    auto table = hcapair::read_results_table(bytes);
    EXPECT_TRUE(table.faults.empty()) << table.faults[0].message;
    EXPECT_EQ(table.rows.size(), 2u);
  }
}

TEST(ResultsReader, reports_each_line_that_is_not_a_row_with_its_number) {
  std::string good = row("a.aln", 10, "5.42", "Below threshold", "15.74");
  struct Case {
    const char* name;
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty line", "\n", "empty line"},
      {"too few cells", "a.aln \t 10\n",
       "expected 15 tab-separated cells, found 2"},
      {"too many cells", good.substr(0, good.size() - 1) + "\t\n",
       "expected 15 tab-separated cells, found 16"},
      {"count that is not a number",
       std::string(good).replace(good.find(" 240  "), 6, " x  "),
       "cell 2 (Align length) is not a whole number"},
      {"significance without its decimals",
       row("a.aln", 10, "5.4", "Below threshold", "15.74"),
       "cell 12 (-log P\xC2\xB4) is not a number with 2 decimals"},
      {"significance below the no-shared value",
       row("a.aln", 10, "-10000.01", "Below threshold", "15.74"),
       "cell 12 (-log P\xC2\xB4) is out of range"},
      {"word that only starts like inf",
       row("a.aln", 10, "infinite", "Below threshold", "15.74"),
       "cell 12 (-log P\xC2\xB4) is not a number with 2 decimals"},
      {"unknown verdict", row("a.aln", 10, "5.42", "Maybe", "15.74"),
       "cell 15 (Threshold) does not start with a verdict"},
      {"row cut inside its threshold",
       row("a.aln", 10, "5.42", "Below threshold", "15.7"),
       "cell 15 (Threshold) does not end with a threshold with 2 decimals"},
      {"window longer than a record",
       row("a.aln", 3000, "5.42", "Below threshold", "15.74"),
       "cell 14 (Length) is not a window length the records allow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table =
        hcapair::read_results_table(table_header + good + c.line + good);
    EXPECT_EQ(table.rows.size(), 2u);
    ASSERT_EQ(table.faults.size(), 1u);
    EXPECT_EQ(table.faults[0].line, 3);
    EXPECT_EQ(table.faults[0].message, c.message);
  }
}

TEST(TableGeometry, places_points_against_the_axes_and_the_threshold_line) {
  std::string bytes =
      row("hundred.aln", 100, "64.25", "Above threshold", "20.10") +
      row("none.aln", 50, "-10000.00", "Below threshold", "17.68") +
      row("touch.aln", 0, "-10000.00", "Below threshold", "15.26") +
      row("apart.aln", -3, "-10000.00", "Below threshold", "15.11") +
      row("low.aln", 20, "-3.50", "Below threshold", "16.23");
  auto table = hcapair::read_results_table(bytes);
  auto g = hcapair::table_geometry(table);
  // 100 columns: ticks every 20. Highest value 64.25: ticks every 10 from
  // -10 (below -3.50) to 70.
  EXPECT_EQ(g.x_axis.low, 0);
  EXPECT_EQ(g.x_axis.high, 100);
  EXPECT_EQ(g.x_axis.step, 20);
  EXPECT_EQ(g.y_axis.low, -1000);
  EXPECT_EQ(g.y_axis.high, 7000);
  EXPECT_EQ(g.y_axis.step, 1000);
  const int bottom = g.top + g.height;
  // 15.26 at x = 0 and 20.10 at x = 100, 8000 hundredths over the height.
  EXPECT_EQ(g.threshold_x1, g.left);
  EXPECT_EQ(g.threshold_x2, g.left + g.width);
  EXPECT_EQ(g.threshold_y1, bottom - (2526 * g.height + 4000) / 8000);
  EXPECT_EQ(g.threshold_y2, bottom - (3010 * g.height + 4000) / 8000);

  EXPECT_EQ(g.windowless, 2);
  EXPECT_EQ(g.strip_count, 1);
  ASSERT_EQ(g.points.size(), 3u);
  // Below threshold first, in table order; Above threshold last, on top.
  EXPECT_EQ(g.points[0].row, 1);
  EXPECT_EQ(g.points[0].x, g.left + g.width / 2);
  EXPECT_EQ(g.points[0].y, g.strip_y);
  EXPECT_GT(g.strip_y, bottom);
  EXPECT_EQ(g.points[1].row, 4);
  EXPECT_EQ(g.points[1].x, g.left + g.width / 5);
  EXPECT_EQ(g.points[1].y, bottom - (650 * g.height + 4000) / 8000);
  EXPECT_EQ(g.points[2].row, 0);
  EXPECT_EQ(g.points[2].x, g.left + g.width);
  EXPECT_EQ(g.points[2].y, bottom - (7425 * g.height + 4000) / 8000);
  EXPECT_EQ(
      g.verdict_counts[static_cast<int>(hcapair::Verdict::above_threshold)], 1);
  EXPECT_EQ(
      g.verdict_counts[static_cast<int>(hcapair::Verdict::below_threshold)], 2);
}

TEST(TableGeometry,
     rows_without_a_finite_significance_are_counted_not_skipped) {
  std::string bytes = row("nan.aln", 100, "nan",
                          "Too many gaps, but still above threshold", "20.10") +
                      row("inf.aln", 100, "-inf", "Below threshold", "20.10") +
                      row("low.aln", 20, "-3.50", "Below threshold", "16.23");
  auto table = hcapair::read_results_table(bytes);
  EXPECT_TRUE(table.faults.empty());
  ASSERT_EQ(table.rows.size(), 3u);
  auto g = hcapair::table_geometry(table);
  EXPECT_EQ(g.valueless, 2);
  ASSERT_EQ(g.points.size(), 1u);
  EXPECT_EQ(g.points[0].row, 2);
  std::string svg = hcapair::table_svg(table, g, "t.txt");
  EXPECT_NE(svg.find("Note: 2 rows have a -log P\xC2\xB4 of nan or inf and no "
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
  EXPECT_GE(g.y_axis.high, 1527);
  EXPECT_GE(g.threshold_y2, g.top);
}

}  // namespace
