#include "plot/pair_svg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "plot/helix_svg.h"
#include "plot/svg.h"
#include "plot/text.h"
#include "report/format.h"
#include "report/results_table.h"

namespace hcapair {

namespace {

// Every length is a whole number of pixels.
constexpr int column_width = helix_column_width;
constexpr int level_height = 6;
// Room inside a band's frame above its top row and below its bottom row, so
// that letters and cluster fills keep clear of the frame.
constexpr int band_margin = 6;
constexpr int pad = 8;  // between a band's frame and what lies beyond it
constexpr int axis_height = 24;
constexpr int block_gap = 28;
constexpr int left = 48;
constexpr int right = 16;
constexpr int margin = 16;  // left and right of the title and the key
constexpr int title_font = 14;
constexpr int title_line = 20;
constexpr int key_line = 20;
// The heading, 11 samples and the closing two lines of notes.
constexpr int key_lines = 14;
// The pair's window and shared columns, and the connector and gap samples,
// which the sequence picture's key leaves out.
constexpr int key_pair_lines = 4;
constexpr int key_track_lines = 3;  // helix, strand and coil, with tracks
constexpr int track_row = 12;       // one secondary structure track
constexpr int number_row = 14;      // a net's residue numbers, beside its frame
constexpr int min_width = 840;      // room for the title's figures and the key

const char cluster_outline[] = "#1b5e20";
// Used for the halo of bold letters as well as for the fill, so that the halo disappears into the
// cluster beneath it.
const char cluster_fill[] = "#c8e6b8";
const char window_shade[] = "#e3ecf7";
const char common_mark[] = "#f4a340";
const char gap_shade[] = "#ececec";
const char helix_colour[] = "#c62828";
const char strand_colour[] = "#1565c0";
const char coil_colour[] = "#888";

// Without tracks 16 + 13 * 20 = 276 pixels; with them three more lines, 336.
int key_height(bool tracks) {
  return 16 + (key_lines + (tracks ? key_track_lines : 0)) * key_line;
}

// Which picture a key is for: the family's last samples are the conserved
// groups' in place of the pair's window and shared columns; one sequence's
// has neither.
enum class KeyKind { pair, family, sequence };

// Pixels a block holds for one net's tracks: their rows, and a little room
// between them and the net's frame.
int track_room(const std::vector<StructureTrack>& tracks) {
  // A net without tracks takes no room at all; one track takes 12 + 4 = 16 pixels and two take 28.
  return tracks.empty() ? 0 : static_cast<int>(tracks.size()) * track_row + 4;
}
// The room in one block for both nets together. Each block pays it in full, even where none of the
// tracks' runs reach into it.
int track_room(const PairGeometry& g) {
  return track_room(g.tracks[0]) + track_room(g.tracks[1]);
}

// Outlines of corresponding clusters, dark enough to tell apart on the
// cluster green; a set takes them in turn. A cluster without a partner is
// outlined in grey.
const char* const match_outlines[] = {"#1b5e20", "#0d47a1", "#b71c1c",
                                      "#6a1b9a", "#e65100", "#00838f"};
const char* match_outline(int set) {
  return match_outlines[set % (sizeof match_outlines / sizeof *match_outlines)];
}
const char unmatched_outline[] = "#9e9e9e";

// Conserved groups' fills, light enough for bold letters, none of them the
// plain cluster green; a group takes them in turn.
const char* const group_fills[] = {"#f9c98b", "#a9cdf0", "#e3b5e8", "#f5e08a",
                                   "#f2aab0", "#9fe0d8", "#d9c7a6", "#c9c0f2"};
// `group` must be 0 or more, so callers test for -1 first. With eight fills, group 8 gets the
// colour of group 0 again.
const char* group_fill(int group) {
  return group_fills[group % (sizeof group_fills / sizeof *group_fills)];
}

// With 18 levels to a turn, two copies give 2 * 18 * 6 + 12 = 228 pixels and each further copy
// adds 108.
int band_height(int copies) {
  return copies * turn_levels * level_height + 2 * band_margin;
}

int block_height(int copies_a, int copies_b, int tracks) {
  return pad + number_row + band_height(copies_a) + pad + axis_height + pad +
         band_height(copies_b) + number_row + pad + tracks;
}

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

// The reference to the shape in symbol_definitions, or nullptr for a residue drawn as its letter,
// which includes the hydrophobic ones. A new symbol needs a case here, a definition with the same
// id and a line in the key.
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

// Where one block's parts lie.
struct Block {
  const PairBlock& items;
  int top;        // y of the block's top edge
  int above = 0;  // pixels of the first net's tracks, above it
  int below = 0;  // pixels of the second net's tracks, below it
  // The first net's residue numbers lie above its frame, the second's
  // below it, away from the column axis between them.
  int band_top(int plot) const {
    return plot == 0 ? top + pad + above + number_row
                     : axis_top() + axis_height + pad;
  }
  int axis_top() const {
    return band_top(0) + band_height(items.bands[0].copies) + pad;
  }
  // y of the first track row beside net `plot`.
  int tracks_top(int plot) const {
    return plot == 0 ? top + pad
                     : band_top(1) + band_height(items.bands[1].copies) +
                           number_row + 4;
  }
  int height() const {
    return block_height(items.bands[0].copies, items.bands[1].copies,
                        above + below);
  }
};

// Height of a residue's centre inside its band, from the band's top.
int local_y(const BlockBand& band, int level) {
  // Levels count upwards while SVG's y grows downwards, hence the subtraction. In a band of two
  // copies, 228 pixels tall, level 0 lies at 6 + 35 * 6 + 3 = 219 and level 35 at 6 + 0 + 3 = 9,
  // each 9 pixels from its edge.
  return band_margin + (band.copies * turn_levels - 1 - level) * level_height +
         level_height / 2;
}

// The command may be a blank: in SVG path data, further points after an L are taken as more line
// ends.
void put_point(std::string& out, const char* command, int x, int y) {
  put(out, command, x, " ", y);
}

// A thin zigzag from one residue to another, crossing the line between them
// twice.
void put_zigzag(std::string& out, int x1, int y1, int x2, int y2) {
  // The bends sit a third and two thirds of the way along, pushed 4 pixels right and left. From
  // (22, 3) to (42, -3) the points are (32, 1) and (31, -1). It writes path data that starts with
  // its own M, so several zigzags can share one path element.
  int dx = x2 - x1, dy = y2 - y1;
  put_point(out, "M", x1, y1);
  put_point(out, "L", x1 + dx / 3 + 4, y1 + dy / 3);
  put_point(out, " ", x1 + 2 * dx / 3 - 4, y1 + 2 * dy / 3);
  put_point(out, " ", x2, y2);
}

// One cluster's outline: its links, triangles and member discs stroked wide,
// then the same path stroked narrower in the fill colour, which leaves only
// the outer edge of the union visible.
void put_cluster(std::string& out, const std::string& path,
                 const char* fill = cluster_fill,
                 const char* outline = cluster_outline) {
  put(out, "<path d=\"", path, "\" fill=\"", outline, "\" stroke=\"", outline,
      "\" stroke-width=\"13\"/><path d=\"", path, "\" fill=\"", fill,
      "\" stroke=\"", fill, "\" stroke-width=\"10\"/>\n");
}

void put_connectors(std::string& out, const std::string& path) {
  put(out, "<path d=\"", path, "\" fill=\"none\" stroke=\"", cluster_outline,
      "\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\"/>\n");
}

// `groups`, when given, holds each cluster's conserved group or -1;
// `matches`, each cluster's set of corresponding clusters or -1.
void put_band(std::string& out, int first_column, const BlockBand& band,
              const HelixPlot& plot, int band_left, int band_top,
              const std::vector<int>* groups = nullptr,
              const std::vector<int>* matches = nullptr) {
  put(out, "<g transform=\"translate(", band_left, " ", band_top,
      ")\"><g clip-path=\"url(#band", band.copies, ")\">\n");
  auto x = [first_column](int column) {
    return (column - first_column) * column_width + column_width / 2;
  };
  auto group = [groups](int cluster) {
    return groups && cluster >= 0 ? (*groups)[cluster] : -1;
  };
  auto y = [&band](int level) { return local_y(band, level); };

  std::string path;
  for (const BlockLine& line : band.zigzags)
    put_zigzag(path, x(line.from_column), y(line.from_level), x(line.to_column),
               y(line.to_level));
  if (!path.empty())
    put(out, "<path d=\"", path,
        "\" fill=\"none\" stroke=\"#444\" stroke-width=\"1\"/>\n");

  // Each cluster's path, in cluster order.
  std::map<int, std::string> clusters;
  for (const BlockLine& line : band.links) {
    std::string& p = clusters[line.cluster];
    put_point(p, "M", x(line.from_column), y(line.from_level));
    put_point(p, "L", x(line.to_column), y(line.to_level));
  }
  for (const BlockTriangle& t : band.triangles) {
    std::string& p = clusters[t.cluster];
    for (int i = 0; i < 3; ++i)
      put_point(p, i == 0 ? "M" : "L", x(t.column[i]), y(t.level[i]));
    p += "Z";
  }
  for (const BlockMark& mark : band.marks) {
    int cluster = plot.residues[mark.residue].cluster;
    if (cluster < 0) continue;
    put_point(clusters[cluster], "M", x(mark.column), y(mark.level));
    clusters[cluster] += "h0";
  }
  out +=
      "<g class=\"clusters\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\">\n";
  for (const auto& cluster : clusters) {
    int g = group(cluster.first);
    if (matches) {
      int set = (*matches)[cluster.first];
      if (set < 0) {
        out += "<g class=\"unmatched\">";
        put_cluster(out, cluster.second, cluster_fill, unmatched_outline);
      } else {
        put(out, "<g class=\"match\" data-match=\"", set + 1, "\">");
        put_cluster(out, cluster.second, cluster_fill, match_outline(set));
      }
      out += "</g>\n";
      continue;
    }
    if (g < 0) {
      put_cluster(out, cluster.second);
      continue;
    }
    put(out, "<g class=\"conserved\" data-group=\"", g + 1, "\">");
    put_cluster(out, cluster.second, group_fill(g));
    out += "</g>\n";
  }
  out += "</g>\n";
  path.clear();
  for (const BlockLine& line : band.connectors) {
    put_point(path, "M", x(line.from_column), y(line.from_level));
    put_point(path, "L", x(line.to_column), y(line.to_level));
  }
  if (!path.empty()) {
    out += "<g class=\"connectors\">";
    put_connectors(out, path);
    out += "</g>\n";
  }

  // Letters and symbols on a halo of what lies under them, which keeps the
  // copies' dividing line and passing lines from running through them.
  std::string letters, bold, symbols;
  for (const BlockMark& mark : band.marks) {
    const HelixResidue& residue = plot.residues[mark.residue];
    int mx = x(mark.column), my = y(mark.level);
    if (const char* id = symbol_id(residue.symbol)) {
      put(symbols, "<use xlink:href=\"", id, "\" x=\"", mx, "\" y=\"", my,
          "\"/>");
    } else {
      std::string& text =
          residue.symbol == ResidueSymbol::hydrophobic ? bold : letters;
      put(text, "<text x=\"", mx, "\" y=\"", my + 4);
      // A conserved letter's halo is its own group's fill.
      int g = group(residue.cluster);
      if (g >= 0) put(text, "\" stroke=\"", group_fill(g));
      put(text, "\">", std::string_view(&residue.letter, 1), "</text>");
    }
  }
  put(out,
      "<g font-size=\"10\" text-anchor=\"middle\" stroke-width=\"3\" "
      "paint-order=\"stroke\" stroke-linejoin=\"round\"><g stroke=\"#fff\">",
      letters, "</g><g font-weight=\"bold\" stroke=\"", cluster_fill, "\">",
      bold, "</g></g>\n",
      "<g stroke=\"#fff\" stroke-width=\"2\" "
      "paint-order=\"stroke\">",
      symbols, "</g>\n</g></g>\n");
}

// The residue numbers of `band` in a row beside its frame: above it from
// `frame_y` up when `above`, else below it; each with a short tick at the
// frame, at its residue's column.
void put_residue_numbers(std::string& out, int first_column,
                         const BlockBand& band, int band_left, int frame_y,
                         bool above) {
  if (band.numbers.empty()) return;
  std::string ticks, numbers;
  for (const ResidueTick& tick : band.numbers) {
    int x = band_left + (tick.column - first_column) * column_width +
            column_width / 2;
    put(ticks, "M", x, " ", frame_y, above ? "v-3" : "v3");
    put(numbers, "<text x=\"", x, "\" y=\"", above ? frame_y - 4 : frame_y + 12,
        "\">");
    append_int(numbers, tick.number);
    numbers += "</text>";
  }
  put(out, "<g class=\"residue-numbers\"><path d=\"", ticks,
      "\" stroke=\"#666\"/><g font-size=\"9\" text-anchor=\"middle\" "
      "fill=\"#555\">",
      numbers, "</g></g>\n");
}

// A helix as a rounded bar, a strand as an arrow (its head where the run
// ends, not where a block cuts it), coil as a thin line; `y` is the row's
// middle.
void put_structure(std::string& out, const StructureRun& run, int x0, int x1,
                   int y, bool ends_here) {
  // `x0` and `x1` are the run's left and right edges in pixels, with `x1` just past its last
  // column. `ends_here` matters to strands alone.
  switch (run.kind) {
    case Structure::helix:
      put(out, "<rect x=\"", x0, "\" y=\"", y - 5, "\" width=\"", x1 - x0,
          "\" height=\"10\" rx=\"4\" fill=\"", helix_colour, "\"/>");
      break;
    case Structure::strand:
      // The head takes the last 6 pixels, so a shorter piece would turn the shaft backwards; it is
      // drawn as a plain bar, like a piece that continues in the next block.
      if (ends_here && x1 - x0 >= 6)
        put(out, "<path d=\"M", x0, " ", y - 3, "H", x1 - 6, "V", y - 5, "L",
            x1, " ", y, " ", x1 - 6, " ", y + 5, "V", y + 3, "H", x0,
            "Z\" fill=\"", strand_colour, "\"/>");
      else
        put(out, "<rect x=\"", x0, "\" y=\"", y - 3, "\" width=\"", x1 - x0,
            "\" height=\"6\" fill=\"", strand_colour, "\"/>");
      break;
    case Structure::coil:
      put(out, "<path d=\"M", x0, " ", y, "H", x1, "\" stroke=\"", coil_colour,
          "\"/>");
      break;
  }
}

// One net's tracks in one block, each row labelled in the left margin.
void put_tracks(std::string& out, const std::vector<StructureTrack>& tracks,
                const PairBlock& items, int top) {
  if (tracks.empty()) return;
  out += "<g class=\"tracks\">";
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    // The middle of the row: 6, 18, ... pixels below `top`.
    const int y = top + static_cast<int>(i) * track_row + track_row / 2;
    put(out, "<text x=\"", left - 4, "\" y=\"", y + 3,
        "\" font-size=\"9\" text-anchor=\"end\" fill=\"#333\">",
        tracks[i].label, "</text>");
    for (const StructureRun& run : tracks[i].runs) {
      // Runs are given for the whole alignment, so each block picks out those that touch it.
      if (run.last < items.first || run.first > items.last) continue;
      int from = std::max(run.first, items.first);
      int to = std::min(run.last, items.last);
      // The 1 added to `to` moves the right edge past the inclusive last column. With blocks of
      // 100, a strand over columns 95..105 is cut into 95..99, without a head because 105 > 99,
      // and 100..105, with one.
      put_structure(out, run, left + (from - items.first) * column_width,
                    left + (to + 1 - items.first) * column_width, y,
                    run.last <= items.last);
    }
  }
  out += "</g>\n";
}

void put_block(std::string& out, const PairGeometry& g, const Block& block) {
  const PairBlock& items = block.items;
  int width = (items.last - items.first + 1) * column_width;
  auto column_left = [&items](int column) {
    return left + (column - items.first) * column_width;
  };
  // The window and the columns it shares, behind everything else.
  int from = std::max(g.window.start, items.first);
  int to = std::min(g.window.end, items.last);
  if (g.window.length > 0 && from <= to)
    put(out, "<rect x=\"", column_left(from), "\" y=\"", block.top,
        "\" width=\"", (to - from + 1) * column_width, "\" height=\"",
        block.height(), "\" fill=\"", window_shade, "\"/>\n");
  out += "<g fill=\"";
  out += common_mark;
  out += "\" fill-opacity=\"0.45\">";
  for (auto column = std::lower_bound(g.common_columns.begin(),
                                      g.common_columns.end(), items.first);
       column != g.common_columns.end() && *column <= items.last; ++column)
    put(out, "<rect x=\"", column_left(*column), "\" y=\"", block.top,
        "\" width=\"", column_width, "\" height=\"", block.height(), "\"/>");
  out += "</g>\n";

  for (int p = 0; p < 2; ++p) {
    const BlockBand& band = items.bands[p];
    int top = block.band_top(p), height = band_height(band.copies);
    put(out, "<g class=\"gaps\" fill=\"", gap_shade, "\">");
    for (const ColumnRun& gap : band.gaps)
      put(out, "<rect x=\"", column_left(gap.first), "\" y=\"", top,
          "\" width=\"", (gap.last - gap.first + 1) * column_width,
          "\" height=\"", height, "\"/>");
    put(out, "</g>\n<rect x=\"", left, "\" y=\"", top, "\" width=\"", width,
        "\" height=\"", height,
        "\" fill=\"none\" stroke=\"#999\" stroke-width=\"1\"/>\n<path d=\"");
    for (int k = 1; k < band.copies; ++k)
      put(out, "M", left, " ",
          top + band_margin + k * turn_levels * level_height, "h", width);
    put(out, "\" stroke=\"#bbb\" stroke-dasharray=\"4 4\"/>\n", "<text x=\"",
        left / 2, "\" y=\"", top + height / 2 + 6,
        "\" font-size=\"16\" font-weight=\"bold\" text-anchor=\"middle\">",
        p == 0 ? "A" : "B", "</text>\n");
    put_band(out, items.first, band, g.plots[p], left, top, nullptr,
             &g.matches[p]);
    put_residue_numbers(out, items.first, band, left,
                        p == 0 ? top : top + height, p == 0);
    put_tracks(out, g.tracks[p], items, block.tracks_top(p));
  }

  // Column numbers every 10, counted from 1 as sequence viewers count.
  int axis = block.axis_top();
  std::string ticks, numbers;
  for (int column = items.first; column <= items.last; ++column) {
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

// A middle dot between blanks, in UTF-8. Put_title uses it too, between the caption and the first
// header.
const char figure_separator[] = " \xC2\xB7 ";

// The figures laid out in lines no wider than `width`, joined by the
// separator within a line.
std::vector<std::string> figure_lines(const std::vector<std::string>& figures,
                                      int width) {
  std::vector<std::string> lines;
  for (const std::string& figure : figures) {
    // Fills each line as far as it goes and keeps the figures in order. A figure wider than
    // `width` is not broken but gets a line to itself.
    if (!lines.empty() && text_width(lines.back() + figure_separator + figure,
                                     title_font) <= width) {
      lines.back() += figure_separator;
      lines.back() += figure;
    } else {
      lines.push_back(figure);
    }
  }
  return lines;
}

int picture_width(int columns, int block_width) {
  // An alignment shorter than a block narrows the picture, though not below min_width. Once
  // `block_width` reaches the number of columns, raising it further changes nothing.
  return std::max(left + std::min(columns, block_width) * column_width + right,
                  min_width);
}

int title_height(int figure_line_count) {
  // Must agree with put_title: the headers' baselines are at 24 and 44 and the figures' start at
  // 70, so the last one lies at 50 + 20 * count, 14 pixels above the end of the title.
  return 64 + figure_line_count * title_line;
}

void put_title(std::string& out, const Judgement& judgement,
               const std::vector<std::string>& lines, int width,
               std::string_view caption) {
  for (int i = 0; i < 2; ++i) {
    // The tag stays open until the header, and its tooltip if there is one, have been added.
    put(out, "<text x=\"", margin, "\" y=\"", 24 + 20 * i, "\" font-size=\"",
        title_font, "\"><tspan font-weight=\"bold\">", i == 0 ? "A" : "B",
        "</tspan> ");
    std::string header = judgement.records[i].header;
    // Which pair of a file of several: before the first header, in the line
    // it would otherwise leave to the header alone.
    if (i == 0 && !caption.empty())
      header = std::string(caption) + figure_separator + header;
    // The bold letter takes its share of the line, so its width is subtracted along with both
    // margins. The caption is already part of `header` and is shortened with it.
    std::string_view shown = fitting_text(
        header, title_font, width - 2 * margin - text_width("A ", title_font));
    append_xml_text(out, shown);
    if (shown.size() < header.size()) {
      // Shortened: the whole line shows as the text's tooltip.
      out += "\xE2\x80\xA6<title>";
      append_xml_text(out, header);
      out += "</title>";
    }
    out += "</text>\n";
  }
  put(out, "<text id=\"figures\" font-size=\"", title_font, "\">");
  for (std::size_t i = 0; i < lines.size(); ++i)
    put(out, "<tspan x=\"", margin, "\" y=\"",
        70 + title_line * static_cast<int>(i), "\">", lines[i], "</tspan>");
  out += "</text>\n";
}

// One line of the key: a sample at x = 32 and its meaning beside it.
void put_key_line(std::string& out, int y, std::string_view sample,
                  std::string_view meaning) {
  put(out, sample, "<text x=\"56\" y=\"", y + 4, "\">", meaning, "</text>\n");
}

// A hydrophobic letter as drawn on its cluster's fill.
void put_key_letter(std::string& out, int x, int y, char letter) {
  put(out, "<text x=\"", x, "\" y=\"", y + 4,
      "\" font-size=\"10\" font-weight=\"bold\" text-anchor=\"middle\">",
      std::string_view(&letter, 1), "</text>");
}

// `tracks`: the secondary structure tracks' samples follow.
void put_key(std::string& out, int top, bool tracks,
             KeyKind kind = KeyKind::pair) {
  put(out, "<g font-size=\"12\">\n<text x=\"", margin, "\" y=\"", top + 4,
      "\" font-weight=\"bold\">Key</text>\n");
  int y = top + 4 + key_line;
  auto next = [&y] { return y += key_line, y - key_line; };
  std::string s, path;

  int line = next();
  put(s, "<g stroke-linecap=\"round\">");
  put(path, "M26 ", line + 3, "L38 ", line - 3);
  put_cluster(s, path);
  s += "</g>";
  put_key_letter(s, 26, line + 3, 'L');
  put_key_letter(s, 38, line - 3, 'V');
  put_key_line(out, line, s,
               "cluster: hydrophobic residues (V I L F M Y W) 1, 3 or 4 apart");

  line = next();
  s.clear();
  path.clear();
  put(s, "<g stroke-linecap=\"round\">");
  put(path, "M22 ", line + 3, "h0M42 ", line - 3, "h0");
  put_cluster(s, path);
  s += "</g><path d=\"";
  put_zigzag(s, 22, line + 3, 42, line - 3);
  s += "\" fill=\"none\" stroke=\"#444\"/>";
  put_key_letter(s, 22, line + 3, 'I');
  put_key_letter(s, 42, line - 3, 'L');
  put_key_line(out, line, s,
               "zigzag: hydrophobic residues 2 apart, in different clusters");

  // One sequence drawn without its gaps has neither connectors nor gaps.
  const bool gaps = kind != KeyKind::sequence;
  if (gaps) {
    line = next();
    s.clear();
    path.clear();
    put(path, "M20 ", line, "h24");
    put_connectors(s, path);
    put_key_line(out, line, s, "dashed: one cluster continued across a gap");
  }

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
  if (gaps) {
    line = next();
    s.clear();
    put(s, "<rect x=\"24\" y=\"", line - 6,
        "\" width=\"16\" height=\"12\" fill=\"", gap_shade,
        "\" stroke=\"#999\"/>");
    put_key_line(out, line, s,
                 "gap: no residue of this sequence in the column");
  }
  if (kind == KeyKind::family) {
    line = next();
    s.clear();
    path.clear();
    put(s, "<g stroke-linecap=\"round\">");
    put(path, "M26 ", line + 3, "L38 ", line - 3);
    put_cluster(s, path, group_fill(0));
    s += "</g>";
    put_key_letter(s, 26, line + 3, 'L');
    put_key_letter(s, 38, line - 3, 'V');
    put_key_line(out, line, s,
                 "conserved cluster: one colour per reference cluster");
    line = next();
    s.clear();
    put(s, "<rect x=\"24\" y=\"", line - 6,
        "\" width=\"16\" height=\"12\" fill=\"", group_fill(0),
        "\" fill-opacity=\"0.35\"/>");
    put_key_line(out, line, s, "columns of a conserved group, behind all rows");
  } else if (kind == KeyKind::pair) {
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
                 "shared hydrophobic column (counted in Common Hydrophobic)");
    line = next();
    s.clear();
    path.clear();
    put(s, "<g stroke-linecap=\"round\">");
    put(path, "M18 ", line, "h0");
    put_cluster(s, path, cluster_fill, match_outline(1));
    path.clear();
    put(path, "M32 ", line, "h0");
    put_cluster(s, path, cluster_fill, match_outline(1));
    path.clear();
    put(path, "M46 ", line, "h0");
    put_cluster(s, path, cluster_fill, unmatched_outline);
    s += "</g>";
    put_key_line(out, line, s,
                 "outline: one colour for clusters of A and B that share a "
                 "column; grey: no partner");
  }
  if (tracks) {
    const StructureRun samples[] = {{0, 0, Structure::helix},
                                    {0, 0, Structure::strand},
                                    {0, 0, Structure::coil}};
    const char* meanings[] = {
        // One meaning in two literals: parenthesised, not a missing comma.
        ("ss_pred, ss_dssp: helix (H; G, I in ss_dssp), A's track above its "
         "net, B's below"),
        "strand (E; B in ss_dssp)",
        "coil or other; nothing where the track has a gap",
    };
    for (int i = 0; i < key_track_lines; ++i) {
      line = next();
      s.clear();
      put_structure(s, samples[i], 20, 44, line, true);
      put_key_line(out, line, s, meanings[i]);
    }
  }
  put(out, "<text x=\"", margin, "\" y=\"", next() + 4,
      "\">Each copy of the net is one helix turn, 100\xC2\xB0 per residue; "
      "two copies, more where a cluster winds further.</text>\n");
  put(out, "<text x=\"", margin, "\" y=\"", next() + 4, "\">",
      kind == KeyKind::sequence
          ? "Residues are numbered every 10 in the sequence's own "
            "numbering: its file's, else from 1."
      : kind == KeyKind::family
          ? "Residues are numbered every 10 below each net, in its own "
            "numbering; the axis counts columns from 1."
          : "Residues are numbered every 10 above A and below B, each in its "
            "own numbering; the axis counts columns from 1.",
      "</text>\n</g>\n");
}

// The picture's height for the block heights given, title and key included.
long picture_height(int figure_line_count, const std::vector<int>& copies,
                    int tracks) {
  // The pair's key has one line more than the family's: the outlines.
  long height =
      title_height(figure_line_count) + key_height(tracks > 0) + key_line;
  for (std::size_t i = 0; i + 1 < copies.size(); i += 2)
    height += block_height(copies[i], copies[i + 1], tracks) + block_gap;
  return height;
}

PictureSize size_at(const Judgement& judgement, const PairGeometry& g,
                    int block_width, const std::vector<int>& copies) {
  // The width has to come first: it decides how the figures break into lines, and their number
  // goes into the height. A narrower picture can thus have a taller title.
  int width = picture_width(g.columns, block_width);
  auto lines = figure_lines(pair_figures(judgement), width - 2 * margin);
  return {width, picture_height(static_cast<int>(lines.size()), copies,
                                track_room(g))};
}

}  // namespace

// The figures come out in a fixed order, each rounded to the decimals its column has in the
// results table, so picture and table show the same digits.
std::vector<std::string> pair_figures(const Judgement& judgement) {
  std::vector<std::string> figures(6);
  figures[0] = "Window length ";
  append_int(figures[0], judgement.columns.window.length);
  figures[1] = "Common Hydrophobic ";
  append_int(figures[1], judgement.columns.counts.shared_hydrophobic);
  figures[2] = "HCA score ";
  append_fixed(figures[2], judgement.scores.hca_score,
               results_columns[column_hca_score].decimals);
  const int log_p_decimals = results_columns[column_log_p].decimals;
  std::string value;
  double score = judgement.significance.score;
  // The rounded text is kept for the comparison below. With two decimals, a score of -0.001 shows
  // as "-0.00", which the number alone would not reveal. The remarks exclude each other, and
  // having no shared column is tested first, whatever the score.
  append_fixed(value, score, log_p_decimals);
  figures[3] = "-log P\xC2\xB4 " + value;
  // Values that stand for something other than a measured significance.
  if (judgement.columns.counts.shared_hydrophobic == 0)
    figures[3] += " (no column hydrophobic in both)";
  else if (value == "-" + format_fixed(0.0, log_p_decimals))
    figures[3] += " (as many shared columns as chance gives)";
  else if (std::isnan(score))
    figures[3] += " (not a number: both tails overflow)";
  else if (std::isinf(score))
    figures[3] += " (the observed tail overflows)";
  figures[4] = "Threshold ";
  append_fixed(figures[4], judgement.threshold,
               results_columns[column_threshold].decimals);
  figures[5] = verdict_text(judgement.verdict);
  return figures;
}

PictureSize pair_picture_size(const Judgement& judgement,
                              const PairGeometry& g) {
  // Flattened in the order picture_height expects, from blocks already laid out; other widths get
  // their copies from block_copies instead.
  std::vector<int> copies;
  for (const PairBlock& block : g.block_items) {
    copies.push_back(block.bands[0].copies);
    copies.push_back(block.bands[1].copies);
  }
  return size_at(judgement, g, g.block_width, copies);
}

int fitting_block_width(const Judgement& judgement, const PairGeometry& g) {
  PictureSize size = pair_picture_size(judgement, g);
  if (picture_fits(size)) return g.block_width;
  int step = size.width > max_picture_side ? -1 : 1;
  for (int w = g.block_width + step; w >= 1 && w <= max_stored_length;
       w += step) {
    // Past the alignment's length every width draws the same picture.
    if (step > 0 && w > g.columns) break;
    if (picture_fits(size_at(judgement, g, w, block_copies(g, w)))) return w;
  }
  return 0;
}

std::string pair_svg(const Judgement& judgement, const PairGeometry& g,
                     std::string_view caption) {
  const int width = picture_width(g.columns, g.block_width);
  const auto lines = figure_lines(pair_figures(judgement), width - 2 * margin);
  // Columns in the widest block, which sets the width of the clips.
  const int shown = std::min(g.columns, g.block_width);
  // The height goes into the opening tag, before any block is drawn, so it has to be computed
  // rather than read off `top` at the end.
  const PictureSize size = pair_picture_size(judgement, g);

  std::string out;
  // A rough estimate that spares repeated growth of the string; a longer picture still works.
  out.reserve(4096 + static_cast<std::size_t>(g.columns) * 400);
  open_svg(out, width, static_cast<int>(size.height));
  out += "<defs>\n";
  // One clip per band height, each the band's own frame.
  std::vector<bool> clipped;
  for (const PairBlock& block : g.block_items)
    for (const BlockBand& band : block.bands)
      put_band_clip(out, clipped, band.copies, shown * column_width);
  put(out, symbol_definitions, "</defs>\n");
  put_title(out, judgement, lines, width, caption);
  int top = title_height(static_cast<int>(lines.size()));
  for (const PairBlock& items : g.block_items) {
    Block block{items, top};
    // Both must be set before put_block, which derives every position in the block from them.
    block.above = track_room(g.tracks[0]);
    block.below = track_room(g.tracks[1]);
    put_block(out, g, block);
    top += block.height() + block_gap;
  }
  // `top` now lies one block_gap below the last block, as picture_height counted it.
  put_key(out, top, track_room(g) > 0);
  close_svg(out);
  return out;
}

const char* const helix_symbol_definitions = symbol_definitions;
const int helix_key_height = key_height(false);
const int helix_sequence_key_height =
    key_height(false) - key_pair_lines * key_line;

int helix_band_height(int copies) { return band_height(copies); }

void put_band_clip(std::string& out, std::vector<bool>& defined, int copies,
                   int width) {
  // `defined` is indexed by the number of copies and grows as needed; pass the same vector for a
  // whole picture, starting empty. An id may occur once in an SVG, and the first call for a number
  // of copies fixes that clip's width, so all calls for one picture should give the same width.
  if (defined.size() <= static_cast<std::size_t>(copies))
    defined.resize(copies + 1, false);
  if (defined[copies]) return;
  defined[copies] = true;
  put(out, "<clipPath id=\"band", copies, "\"><rect width=\"", width,
      "\" height=\"", band_height(copies), "\"/></clipPath>\n");
}

const char* conserved_group_fill(int group) { return group_fill(group); }
const int conserved_group_fills =
    static_cast<int>(sizeof group_fills / sizeof *group_fills);

const int helix_number_row = number_row;

void put_band_numbers(std::string& out, int first_column, const BlockBand& band,
                      int band_left, int frame_y, bool above) {
  put_residue_numbers(out, first_column, band, band_left, frame_y, above);
}

void put_helix_band(std::string& out, int first_column, const BlockBand& band,
                    const HelixPlot& plot, int band_left, int band_top,
                    const std::vector<int>* groups) {
  // put_band takes the clip by name, so call put_band_clip with band.copies for the same SVG.
  // `groups`, if given, needs an entry for every cluster number in `plot`.
  put_band(out, first_column, band, plot, band_left, band_top, groups);
}

void put_family_key(std::string& out, int top) {
  put_key(out, top, false, KeyKind::family);
}

void put_sequence_key(std::string& out, int top) {
  put_key(out, top, false, KeyKind::sequence);
}

bool picture_fits(PictureSize size) {
  return size.width <= max_picture_side && size.height <= max_picture_side;
}

std::string picture_size_fault(PictureSize size) {
  bool wide = size.width > max_picture_side;
  return std::to_string(wide ? size.width : size.height) +
         (wide ? " pixels wide" : " pixels tall") + ", more than the " +
         std::to_string(max_picture_side) + " renderers accept";
}

}  // namespace hcapair
