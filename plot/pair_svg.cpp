#include "plot/pair_svg.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "plot/svg.h"
#include "plot/text.h"
#include "report/format.h"

namespace hcapair {

namespace {

// Every length is a whole number of pixels.
constexpr int column_width = 12;
constexpr int level_height = 6;
constexpr int band_height = band_levels * level_height;
constexpr int pad = 8;  // room above and below a band for the cluster fills
constexpr int axis_height = 24;
constexpr int block_height =
    pad + band_height + pad + axis_height + pad + band_height + pad;
constexpr int block_gap = 28;
constexpr int left = 48;
constexpr int right = 16;
constexpr int title_height = 84;
constexpr int key_line = 20;
constexpr int key_lines = 10;
constexpr int key_height = 16 + key_lines * key_line;
constexpr int min_width = 840;  // room for the title's figures

const char cluster_outline[] = "#1b5e20";
const char cluster_fill[] = "#c8e6b8";
const char window_shade[] = "#e3ecf7";
const char common_mark[] = "#f4a340";

// The symbols' shapes, centred on 0,0; <use> places them.
const char symbol_definitions[] =
    "<path id=\"pro\" d=\"M0-5.2L1.2-1.7 4.9-1.6 2 .6 3.1 4.2 0 2.1-3.1 "
    "4.2-2 .6-4.9-1.6-1.2-1.7Z\"/>\n"
    "<path id=\"gly\" d=\"M0-5L5 0 0 5-5 0Z\"/>\n"
    "<rect id=\"thr\" x=\"-4\" y=\"-4\" width=\"8\" height=\"8\" fill=\"none\" "
    "stroke=\"#000\" stroke-width=\"1.2\"/>\n"
    "<g id=\"ser\"><rect x=\"-4\" y=\"-4\" width=\"8\" height=\"8\" "
    "fill=\"none\" stroke=\"#000\" stroke-width=\"1.2\"/><circle r=\"1.4\"/>"
    "</g>\n";

const char* symbol_id(ResidueSymbol symbol) {
  switch (symbol) {
    case ResidueSymbol::proline:
      return "#pro";
    case ResidueSymbol::glycine:
      return "#gly";
    case ResidueSymbol::threonine:
      return "#thr";
    case ResidueSymbol::serine:
      return "#ser";
    default:
      return nullptr;
  }
}

// Columns first..last of one block.
struct Block {
  int first, last;
  int top;  // y of the block's top edge
  int band_top(int plot) const {
    return top + pad + plot * (band_height + pad + axis_height + pad);
  }
  int axis_top() const { return top + pad + band_height + pad; }
  bool holds(int column) const { return column >= first && column <= last; }
};

// Centre of a residue inside its band, relative to the band's top left.
int local_x(const Block& block, int column) {
  return (column - block.first) * column_width + column_width / 2;
}
int local_y(int level) {
  return (band_levels - 1 - level) * level_height + level_height / 2;
}

void put_point(std::string& out, const char* command, int x, int y) {
  put(out, command, x, " ", y);
}

// A thin zigzag from one residue to another, crossing the line between them
// twice.
void put_zigzag(std::string& out, int x1, int y1, int x2, int y2) {
  int dx = x2 - x1, dy = y2 - y1;
  put_point(out, "M", x1, y1);
  put_point(out, "L", x1 + dx / 3 + 4, y1 + dy / 3);
  put_point(out, " ", x1 + 2 * dx / 3 - 4, y1 + 2 * dy / 3);
  put_point(out, " ", x2, y2);
}

// One cluster's outline: its links, triangles and member discs stroked wide,
// then the same path stroked narrower in the fill colour, which leaves only
// the outer edge of the union visible.
void put_cluster(std::string& out, const std::string& path) {
  put(out, "<path d=\"", path, "\" fill=\"", cluster_outline, "\" stroke=\"",
      cluster_outline, "\" stroke-width=\"13\"/><path d=\"", path, "\" fill=\"",
      cluster_fill, "\" stroke=\"", cluster_fill, "\" stroke-width=\"10\"/>\n");
}

// One sequence's plot with what is drawn of it, computed once for all
// blocks.
struct Band {
  const HelixPlot& plot;
  std::vector<HelixMark> marks;          // two per residue, in residue order
  std::vector<HelixTriangle> triangles;  // by first residue
};

// Items of `items` whose first residue lies in [low, end), ordered by it.
template <typename Item, typename First>
std::pair<typename std::vector<Item>::const_iterator,
          typename std::vector<Item>::const_iterator>
first_residue_range(const std::vector<Item>& items, int low, int end,
                    First first) {
  auto below = [&first](const Item& item, int r) { return first(item) < r; };
  return {std::lower_bound(items.begin(), items.end(), low, below),
          std::lower_bound(items.begin(), items.end(), end, below)};
}

// Lines reach at most this many residues forward: links 4, zigzags 2, and a
// triangle's two links 8.
constexpr int link_reach = 4;
constexpr int triangle_reach = 8;

void put_band(std::string& out, const Band& band, const Block& block,
              int band_top) {
  const HelixPlot& plot = band.plot;
  put(out, "<g transform=\"translate(", left, " ", band_top,
      ")\"><g clip-path=\"url(#band)\">\n");
  // Residues low..end-1 stand in the block; a line belongs to it when it
  // ends at or after `low` and starts before `end`.
  auto by_column = [&plot](int column) {
    return static_cast<int>(
        std::lower_bound(plot.residues.begin(), plot.residues.end(), column,
                         [](const HelixResidue& residue, int c) {
                           return residue.column < c;
                         }) -
        plot.residues.begin());
  };
  const int low = by_column(block.first), end = by_column(block.last + 1);
  auto link_from = [](const HelixLink& link) { return link.from; };

  std::string zigzags;
  HelixSegment segments[2];
  auto zig =
      first_residue_range(plot.zigzags, low - link_reach, end, link_from);
  for (auto it = zig.first; it != zig.second; ++it) {
    if (it->to < low) continue;
    int c1 = plot.residues[it->from].column, c2 = plot.residues[it->to].column;
    int n = link_segments(*it, segments);
    for (int i = 0; i < n; ++i)
      put_zigzag(zigzags, local_x(block, c1), local_y(segments[i].from_level),
                 local_x(block, c2), local_y(segments[i].to_level));
  }
  if (!zigzags.empty())
    put(out, "<path d=\"", zigzags,
        "\" fill=\"none\" stroke=\"#444\" stroke-width=\"1\"/>\n");

  // Each cluster's path, in cluster order.
  std::map<int, std::string> clusters;
  auto links =
      first_residue_range(plot.links, low - link_reach, end, link_from);
  for (auto it = links.first; it != links.second; ++it) {
    if (it->to < low) continue;
    int c1 = plot.residues[it->from].column, c2 = plot.residues[it->to].column;
    std::string& path = clusters[plot.residues[it->from].cluster];
    int n = link_segments(*it, segments);
    for (int i = 0; i < n; ++i) {
      put_point(path, "M", local_x(block, c1), local_y(segments[i].from_level));
      put_point(path, "L", local_x(block, c2), local_y(segments[i].to_level));
    }
  }
  auto triangles =
      first_residue_range(band.triangles, low - triangle_reach, end,
                          [](const HelixTriangle& t) { return t.residue[0]; });
  for (auto it = triangles.first; it != triangles.second; ++it) {
    if (it->residue[2] < low) continue;
    std::string& path = clusters[plot.residues[it->residue[0]].cluster];
    for (int i = 0; i < 3; ++i)
      put_point(path, i == 0 ? "M" : "L",
                local_x(block, plot.residues[it->residue[i]].column),
                local_y(it->level[i]));
    path += "Z";
  }
  const auto marks_begin = band.marks.begin() + 2 * low;
  const auto marks_end = band.marks.begin() + 2 * end;
  for (auto mark = marks_begin; mark != marks_end; ++mark) {
    int cluster = plot.residues[mark->residue].cluster;
    if (cluster < 0) continue;
    put_point(clusters[cluster], "M", local_x(block, mark->column),
              local_y(mark->level));
    clusters[cluster] += "h0";
  }
  out += "<g stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const auto& cluster : clusters) put_cluster(out, cluster.second);
  out += "</g>\n";

  std::string letters, symbols;
  for (auto mark = marks_begin; mark != marks_end; ++mark) {
    const HelixResidue& residue = plot.residues[mark->residue];
    int x = local_x(block, mark->column), y = local_y(mark->level);
    if (const char* id = symbol_id(residue.symbol)) {
      put(symbols, "<use xlink:href=\"", id, "\" x=\"", x, "\" y=\"", y,
          "\"/>");
    } else {
      put(letters, "<text x=\"", x, "\" y=\"", y + 4, "\"",
          residue.symbol == ResidueSymbol::hydrophobic
              ? " font-weight=\"bold\">"
              : ">",
          std::string_view(&residue.letter, 1), "</text>");
    }
  }
  put(out, "<g font-size=\"10\" text-anchor=\"middle\">", letters, "</g>\n",
      "<g>", symbols, "</g>\n</g></g>\n");
}

void put_block(std::string& out, const PairGeometry& g, const Band bands[2],
               const Block& block) {
  int width = (block.last - block.first + 1) * column_width;
  auto column_left = [&block](int column) {
    return left + (column - block.first) * column_width;
  };
  // The window and the columns it shares, behind everything else.
  int from = std::max(g.window.start, block.first);
  int to = std::min(g.window.end, block.last);
  if (g.window.length > 0 && from <= to)
    put(out, "<rect x=\"", column_left(from), "\" y=\"", block.top,
        "\" width=\"", (to - from + 1) * column_width, "\" height=\"",
        block_height, "\" fill=\"", window_shade, "\"/>\n");
  out += "<g fill=\"";
  out += common_mark;
  out += "\" fill-opacity=\"0.45\">";
  for (auto column = std::lower_bound(g.common_columns.begin(),
                                      g.common_columns.end(), block.first);
       column != g.common_columns.end() && *column <= block.last; ++column)
    put(out, "<rect x=\"", column_left(*column), "\" y=\"", block.top,
        "\" width=\"", column_width, "\" height=\"", block_height, "\"/>");
  out += "</g>\n";

  for (int p = 0; p < 2; ++p) {
    int top = block.band_top(p);
    put(out, "<rect x=\"", left, "\" y=\"", top, "\" width=\"", width,
        "\" height=\"", band_height,
        "\" fill=\"none\" stroke=\"#999\" stroke-width=\"1\"/>\n",
        "<path d=\"M", left, " ", top + turn_levels * level_height, "h", width,
        "\" stroke=\"#bbb\" stroke-dasharray=\"4 4\"/>\n", "<text x=\"",
        left / 2, "\" y=\"", top + band_height / 2 + 6,
        "\" font-size=\"16\" font-weight=\"bold\" text-anchor=\"middle\">",
        p == 0 ? "A" : "B", "</text>\n");
    put_band(out, bands[p], block, top);
  }

  // Column numbers every 10, counted from 1 as sequence viewers count.
  int axis = block.axis_top();
  std::string ticks, numbers;
  for (int column = block.first; column <= block.last; ++column) {
    if ((column + 1) % 10 != 0) continue;
    int x = column_left(column) + column_width / 2;
    put(ticks, "M", x, " ", axis, "v4M", x, " ", axis + axis_height, "v-4");
    put(numbers, "<text x=\"", x, "\" y=\"", axis + 16, "\">", column + 1,
        "</text>");
  }
  if (!ticks.empty()) put(out, "<path d=\"", ticks, "\" stroke=\"#666\"/>\n");
  put(out, "<g font-size=\"10\" text-anchor=\"middle\" fill=\"#333\">", numbers,
      "</g>\n");
}

void put_title(std::string& out, const Judgement& judgement) {
  for (int i = 0; i < 2; ++i) {
    put(out, "<text x=\"16\" y=\"", 24 + 20 * i,
        "\" font-size=\"14\"><tspan font-weight=\"bold\">", i == 0 ? "A" : "B",
        "</tspan> ");
    append_xml_text(out, judgement.records[i].header);
    out += "</text>\n";
  }
  put(out, "<text id=\"figures\" x=\"16\" y=\"70\" font-size=\"14\">",
      pair_figures(judgement), "</text>\n");
}

// One line of the key: a sample at x = 32 and its meaning beside it.
void put_key_line(std::string& out, int y, std::string_view sample,
                  std::string_view meaning) {
  put(out, sample, "<text x=\"56\" y=\"", y + 4, "\">", meaning, "</text>\n");
}

void put_key(std::string& out, int top) {
  put(out, "<g font-size=\"12\">\n<text x=\"16\" y=\"", top + 4,
      "\" font-weight=\"bold\">Key</text>\n");
  int y = top + 4 + key_line;
  auto next = [&y] { return y += key_line, y - key_line; };
  std::string s;
  int line = next();
  put(s, "<g stroke-linecap=\"round\">");
  std::string path;
  put(path, "M26 ", line + 3, "L38 ", line - 3);
  put_cluster(s, path);
  put(s, "</g><text x=\"26\" y=\"", line + 7,
      "\" font-size=\"10\" font-weight=\"bold\" text-anchor=\"middle\">L"
      "</text><text x=\"38\" y=\"",
      line + 1,
      "\" font-size=\"10\" font-weight=\"bold\" text-anchor=\"middle\">V"
      "</text>");
  put_key_line(out, line, s,
               "hydrophobic residues (V I L F M Y W) on their cluster's fill: "
               "neighbours are 1, 3 or 4 residues apart");
  s.clear();
  line = next();
  put(s, "<path d=\"");
  put_zigzag(s, 22, line, 42, line);
  s += "\" fill=\"none\" stroke=\"#444\"/>";
  put_key_line(out, line, s,
               "hydrophobic residues two apart, none between: not neighbours");
  struct {
    const char* id;
    const char* meaning;
  } const symbols[] = {
      {"#pro", "P proline: no link passes over it"},
      {"#gly", "G glycine"},
      {"#thr", "T threonine"},
      {"#ser", "S serine"},
  };
  for (const auto& symbol : symbols) {
    line = next();
    s.clear();
    put(s, "<use xlink:href=\"", symbol.id, "\" x=\"32\" y=\"", line, "\"/>");
    put_key_line(out, line, s, symbol.meaning);
  }
  line = next();
  s.clear();
  put(s, "<text x=\"32\" y=\"", line + 4,
      "\" font-size=\"10\" text-anchor=\"middle\">K</text>");
  put_key_line(out, line, s, "any other residue: its letter");
  line = next();
  s.clear();
  put(s, "<rect x=\"24\" y=\"", line - 6,
      "\" width=\"16\" height=\"12\" fill=\"", window_shade, "\"/>");
  put_key_line(out, line, s, "common window");
  line = next();
  s.clear();
  put(s, "<rect x=\"26\" y=\"", line - 6, "\" width=\"", column_width,
      "\" height=\"12\" fill=\"", common_mark, "\" fill-opacity=\"0.45\"/>");
  put_key_line(out, line, s,
               "window column hydrophobic in both (Common Hydrophobic)");
  put(out, "<text x=\"16\" y=\"", next() + 4,
      "\">Each band is one helix turn, 100\xC2\xB0 per residue, drawn twice; "
      "columns are numbered from 1.</text>\n</g>\n");
}

}  // namespace

std::string pair_figures(const Judgement& judgement) {
  std::string s = "Window length ";
  append_int(s, judgement.columns.window.length);
  s += " \xC2\xB7 Common Hydrophobic ";
  append_int(s, judgement.columns.counts.shared_hydrophobic);
  s += " \xC2\xB7 HCA score ";
  append_fixed(s, judgement.scores.hca_score, 2);
  s += " \xC2\xB7 -log P\xC2\xB4 ";
  append_fixed(s, judgement.significance.score, 2);
  s += " \xC2\xB7 Threshold ";
  append_fixed(s, judgement.threshold, 2);
  s += " \xC2\xB7 ";
  s += verdict_text(judgement.verdict);
  return s;
}

std::string pair_svg(const Judgement& judgement, const PairGeometry& g) {
  int shown = std::min(g.columns, g.block_width);
  int width = std::max(left + shown * column_width + right, min_width);
  int blocks_end = title_height + g.blocks * (block_height + block_gap);
  int height = blocks_end + key_height;

  std::string out;
  out.reserve(4096 + static_cast<std::size_t>(g.columns) * 400);
  open_svg(out, width, height);
  put(out, "<defs>\n<clipPath id=\"band\"><rect x=\"0\" y=\"", -pad,
      "\" width=\"", shown * column_width, "\" height=\"",
      band_height + 2 * pad, "\"/></clipPath>\n", symbol_definitions,
      "</defs>\n");
  put_title(out, judgement);
  const Band bands[2] = {
      {g.plots[0], helix_marks(g.plots[0]), helix_triangles(g.plots[0])},
      {g.plots[1], helix_marks(g.plots[1]), helix_triangles(g.plots[1])}};
  for (int b = 0; b < g.blocks; ++b) {
    Block block{b * g.block_width,
                std::min((b + 1) * g.block_width, g.columns) - 1,
                title_height + b * (block_height + block_gap)};
    put_block(out, g, bands, block);
  }
  put_key(out, blocks_end);
  close_svg(out);
  return out;
}

}  // namespace hcapair
