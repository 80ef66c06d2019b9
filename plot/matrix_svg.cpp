/*
 * Turns a matrix whose places are already computed into SVG text, each step appending to one
 * string. matrix_svg runs the steps: title, order line, cells as shapes or as one image, frame,
 * names, tree if given, legend. SVG paints in document order, so what is appended later lies over
 * what came before. Matrix and layout must belong together, since the layout's order indexes the
 * matrix's names and its labels were cut from them. Colours all come from matrix_palette, so
 * cells, image and legend agree.
 */
#include "plot/matrix_svg.h"

#include <algorithm>
#include <cmath>

#include "plot/svg.h"
#include "plot/text.h"

namespace hcapair {

namespace {

// Appends the palette entry as # and six hex digits, high half of each byte first: 33, 102, 172
// gives #2166ac. The index must lie within matrix_palette.
void put_colour(std::string& out, int index) {
  static const char hex[] = "0123456789abcdef";
  const PngColour& c = matrix_palette()[static_cast<std::size_t>(index)];
  out += '#';
  for (unsigned char v : {c.red, c.green, c.blue}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
}

// `row` is a place in the picture, not a sequence index: g.order translates it.
const std::string& name_of(const PairMatrix& m, const MatrixLayout& g,
                           int row) {
  return m
      .names[static_cast<std::size_t>(g.order[static_cast<std::size_t>(row)])];
}

// The label of the `k`th named row (or column), and its whole name as a
// tooltip when it is shortened.
void put_name(std::string& out, const PairMatrix& m, const MatrixLayout& g,
              int k) {
  const std::string& shown = g.labels[static_cast<std::size_t>(k)];
  // `k` counts names, not rows: with label_step 3, name 2 belongs to row 6.
  const std::string& name = name_of(m, g, k * g.label_step);
  append_xml_text(out, shown);
  if (shown == name) return;
  out += "<title>";
  append_xml_text(out, name);
  out += "</title>";
}

// One shape per cell, each with its tooltip and value for a reader of the
// file; the cells not judged get a cross over their grey.
void put_cell_shapes(std::string& out, const PairMatrix& m,
                     const MatrixLayout& g) {
  // Collected apart from the cells: the diagonal becomes a single path, and the crosses are
  // written after all the rects so that none covers them.
  std::string crosses, diagonal;
  out += "<g class=\"cells\" shape-rendering=\"crispEdges\">\n";
  for (int r = 0; r < g.n; ++r)
    for (int c = 0; c < g.n; ++c) {
      // matrix_cell has no entry for a sequence against itself, and pair_index would wrap below
      // zero for i == j, so the diagonal must be skipped before the lookup.
      if (r == c) {
        put(diagonal, "M", g.left + c * g.cell, " ", g.top + r * g.cell, "h",
            g.cell, "v", g.cell, "h-", g.cell, "z");
        continue;
      }
      const std::size_t a =
          static_cast<std::size_t>(g.order[static_cast<std::size_t>(r)]);
      const std::size_t b =
          static_cast<std::size_t>(g.order[static_cast<std::size_t>(c)]);
      // Either order of a and b finds the same cell, so each pair is drawn twice, mirrored across
      // the diagonal.
      const MatrixCell& cell = matrix_cell(m, a, b);
      const int x = g.left + c * g.cell, y = g.top + r * g.cell;
      const int colour = cell_colour(cell);
      put(out, "<rect x=\"", x, "\" y=\"", y, "\" width=\"", g.cell,
          "\" height=\"", g.cell, "\" fill=\"");
      put_colour(out, colour);
      std::string value = cell_value_text(cell);
      // Both branches first close the fill attribute and leave their own open, for the quote that
      // begins the tooltip's text below.
      if (cell.kind == CellKind::scored)
        put(out, "\" data-value=\"", value);
      else
        put(out, "\" data-mark=\"",
            cell.kind == CellKind::no_shared ? "no-shared" : "not-judged");
      out += "\"><title>";
      append_xml_text(out, m.names[a]);
      out += " / ";
      append_xml_text(out, m.names[b]);
      out += ": ";
      if (cell.kind == CellKind::scored)
        out += value;
      else
        out += cell.kind == CellKind::no_shared
                   ? "no column hydrophobic in both"
                   : "not judged";
      out += "</title></rect>\n";
      // Two strokes from corner to corner: a 10 pixel cell at 16, 64 gives M16 64l10 10M26 64l-10
      // 10.
      if (colour == not_judged_colour)
        put(crosses, "M", x, " ", y, "l", g.cell, " ", g.cell, "M", x + g.cell,
            " ", y, "l-", g.cell, " ", g.cell);
    }
  put(out, "<path class=\"diagonal\" d=\"", diagonal, "\" fill=\"");
  put_colour(out, diagonal_colour);
  out += "\"/>\n</g>\n";
  if (!crosses.empty())
    put(out, "<path d=\"", crosses,
        "\" stroke=\"#fff\" stroke-width=\"1\"/>\n");
}

// One pixel per cell (per block of cells past g.widest sequences), scaled
// up without smoothing: the picture's size then grows with the pixels
// alone, and stops growing at g.widest.
void put_cell_image(std::string& out, const PairMatrix& m,
                    const MatrixLayout& g) {
  const int block = cells_per_pixel(g.n, g.widest);
  // Rounded up so that a last, partial block still gets a pixel: 2500 sequences at widest 1000
  // make blocks of 3 and 834 pixels, the last covering one row. block_colour stops at the matrix's
  // end.
  const int pixels = (g.n + block - 1) / block;
  IndexedImage image;
  image.width = image.height = pixels;
  image.palette = matrix_palette();
  image.pixels.resize(static_cast<std::size_t>(pixels) *
                      static_cast<std::size_t>(pixels));
  // A palette index fits the byte: the highest, diagonal_colour, is 203.
  for (int r = 0; r < pixels; ++r)
    for (int c = 0; c < pixels; ++c)
      image.pixels[static_cast<std::size_t>(r) *
                       static_cast<std::size_t>(pixels) +
                   static_cast<std::size_t>(c)] =
          static_cast<unsigned char>(
              block_colour(m, g.order, r * block, c * block, block));
  put(out, "<image class=\"cells\" x=\"", g.left, "\" y=\"", g.top,
      "\" width=\"", g.side, "\" height=\"", g.side,
      "\" preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" "
      "style=\"image-rendering:pixelated\" "
      "xlink:href=\"data:image/png;base64,");
  out += base64(png_bytes(image));
  out += "\"/>\n";
}

void put_labels(std::string& out, const PairMatrix& m, const MatrixLayout& g) {
  const int font = g.label_font;
  const int ascent = font * 7 / 10;  // of the names' capitals, near enough
  put(out, "<g class=\"labels\" font-size=\"", font, "\" fill=\"#333\">\n");
  // Must step as matrix_layout did when it filled g.labels, or `k` would run past them or name the
  // wrong row.
  for (int r = 0, k = 0; r < g.n; r += g.label_step, ++k) {
    // The baseline sits half a capital's height below the row's middle: for a 24 pixel row at font
    // 12 the ascent is 8, the baseline 16 down, and the capitals span 8 to 16.
    put(out, "<text x=\"", g.left + g.side + 4, "\" y=\"",
        g.top + (row_start(g, r) + row_start(g, r + 1) + ascent) / 2, "\">");
    put_name(out, m, g, k);
    out += "</text>\n";
  }
  for (int c = 0, k = 0; c < g.n; c += g.label_step, ++k) {
    // Turned a quarter clockwise: the text runs down, its capitals to the
    // right of the baseline.
    put(out, "<text transform=\"translate(",
        g.left + (row_start(g, c) + row_start(g, c + 1) - ascent) / 2, " ",
        g.top + g.side + 4, ") rotate(90)\">");
    put_name(out, m, g, k);
    out += "</text>\n";
  }
  out += "</g>\n";
}

// Draws each merge as a bracket joining its two nodes. Row r is taken to be tree.leaves[r], so the
// layout must have been made with that same order and with room for a tree.
void put_tree(std::string& out, const Dendrogram& tree, const MatrixLayout& g) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  std::vector<int> x(2 * n - 1), y(2 * n - 1);
  // The last merge holds all the others, and average_linkage keeps a merge from being lower than
  // one inside it, so this is the greatest height.
  double highest = tree.merges.empty() ? 0 : tree.merges.back().height;
  const int leaf_x = g.left - 4;
  for (std::size_t r = 0; r < n; ++r) {
    std::size_t leaf = static_cast<std::size_t>(tree.leaves[r]);
    x[leaf] = leaf_x;
    y[leaf] = g.top + (row_start(g, static_cast<int>(r)) +
                       row_start(g, static_cast<int>(r) + 1)) /
                          2;
  }
  out += "<path class=\"tree\" d=\"";
  // Merge k is node n + k and joins only earlier nodes, so both children's places are set by the
  // time it is reached.
  for (std::size_t k = 0; k < tree.merges.size(); ++k) {
    const TreeMerge& merge = tree.merges[k];
    std::size_t l = static_cast<std::size_t>(merge.left),
                r = static_cast<std::size_t>(merge.right);
    // Leaves are at the right and the root farthest left: with tree_width 120, half the highest
    // distance reaches 58 pixels and the root 116. When all distances are 0 the division is
    // skipped and the brackets fall flat on the leaves' line.
    int reach = highest > 0 ? static_cast<int>(std::lround(
                                  merge.height / highest * (g.tree_width - 4)))
                            : 0;
    x[n + k] = leaf_x - reach;
    y[n + k] = (y[l] + y[r]) / 2;
    put(out, "M", x[l], " ", y[l], "H", x[n + k], "V", y[r], "H", x[r]);
  }
  out += "\" fill=\"none\" stroke=\"#333\" stroke-width=\"1\"/>\n";
}

void put_legend(std::string& out, const MatrixLayout& g) {
  const int top = g.legend_top, bar = 300;
  put(out, "<g font-size=\"12\" fill=\"#333\">\n", "<text x=\"16\" y=\"",
      top + 12,
      "\">-log P\xC2\xB4 minus the threshold: blue below it, red above, "
      "clamped at \xC2\xB1",
      colour_limit, "</text>\n");
  put(out,
      "<defs><linearGradient id=\"scale\">"
      "<stop offset=\"0\" stop-color=\"");
  // Three stops are enough, because the palette itself blends evenly from blue to white and from
  // white to red.
  put_colour(out, 0);
  out += "\"/><stop offset=\"0.5\" stop-color=\"";
  put_colour(out, colour_steps);
  out += "\"/><stop offset=\"1\" stop-color=\"";
  put_colour(out, 2 * colour_steps);
  put(out, "\"/></linearGradient></defs>\n", "<rect x=\"16\" y=\"", top + 20,
      "\" width=\"", bar,
      "\" height=\"12\" fill=\"url(#scale)\" "
      "stroke=\"#555\"/>\n");
  std::string ticks;
  for (int v = -colour_limit; v <= colour_limit; v += colour_limit / 3) {
    // Maps -30 to 30 onto the bar's 300 pixels: -10 stands at 16 + 20 * 300 / 60 = 116.
    int x = 16 + (v + colour_limit) * bar / (2 * colour_limit);
    put(ticks, "M", x, " ", top + 32, "v4");
    put(out, "<text x=\"", x, "\" y=\"", top + 48, "\" text-anchor=\"middle\">",
        v, "</text>\n");
  }
  put(out, "<path d=\"", ticks, "\" stroke=\"#555\"/>\n");
  for (std::size_t i = 0; i < g.legend_lines.size(); ++i) {
    // The 20 pixels a line are also what matrix_layout counts into the picture's height; change
    // both together.
    const int y = top + 72 + 20 * static_cast<int>(i);
    if (static_cast<int>(i) < legend_marks) {
      // Follows the order in which matrix_layout pushes its first three lines.
      const int colour = i == 0   ? not_judged_colour
                         : i == 1 ? no_shared_colour
                                  : diagonal_colour;
      put(out, "<rect x=\"16\" y=\"", y - 11,
          "\" width=\"12\" height=\"12\" "
          "fill=\"");
      put_colour(out, colour);
      out += "\"/>\n";
      // The image has no crosses over its cells, so the key shows one only beside shapes.
      if (colour == not_judged_colour && !g.image)
        put(out, "<path d=\"M16 ", y - 11, "l12 12M28 ", y - 11,
            "l-12 12\" stroke=\"#fff\"/>\n");
    }
    put(out, "<text x=\"", static_cast<int>(i) < legend_marks ? 34 : 16,
        "\" y=\"", y, "\">");
    append_xml_text(out, g.legend_lines[i]);
    out += "</text>\n";
  }
  out += "</g>\n";
}

}  // namespace

std::string matrix_svg(const PairMatrix& matrix, const MatrixLayout& g,
                       const Dendrogram* tree, std::string_view name) {
  std::string out;
  open_svg(out, g.width, g.height);
  const std::string count = matrix_title_count(g.n);
  put_title_line(out, matrix_title_heading, name, count, g.width);
  put(out,
      "<text x=\"16\" y=\"48\" font-size=\"12\" "
      "fill=\"#333\">",
      tree ? "Rows and columns in the order of the tree"
           : "Rows and columns in the file's order",
      "</text>\n");
  if (g.image)
    put_cell_image(out, matrix, g);
  else
    put_cell_shapes(out, matrix, g);
  // Written after the cells so that they don't cover the frame's inner half.
  put(out, "<rect x=\"", g.left, "\" y=\"", g.top, "\" width=\"", g.side,
      "\" height=\"", g.side, "\" fill=\"none\" stroke=\"#555\"/>\n");
  put_labels(out, matrix, g);
  if (tree) put_tree(out, *tree, g);
  put_legend(out, g);
  close_svg(out);
  return out;
}

}  // namespace hcapair
