#include "plot/matrix_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/text.h"
#include "report/format.h"
#include "report/results_table.h"
#include "stats/significance.h"

namespace hcapair {

const MatrixCell& matrix_cell(const PairMatrix& matrix, std::size_t i,
                              std::size_t j) {
  if (i > j) std::swap(i, j);
  return matrix.cells[pair_index(matrix.names.size(), i, j)];
}

MatrixCell cell_of_row(const ResultsRow& row) {
  MatrixCell cell;
  if (std::isnan(row.log_p)) return cell;
  if (shows_no_shared_column(row)) {
    cell.kind = CellKind::no_shared;
    return cell;
  }
  cell.kind = CellKind::scored;
  if (std::isinf(row.log_p)) {
    cell.value = row.log_p;
    return cell;
  }
  // Both cells in hundredths, as printed, so that the difference is the one
  // a reader of the table computes, not that of the unrounded figures.
  long long difference =
      log_p_hundredths(row.log_p) - log_p_hundredths(row.threshold);
  cell.value = static_cast<double>(difference) / 100;
  return cell;
}

std::string cell_value_text(const MatrixCell& cell) {
  if (cell.kind != CellKind::scored) return std::string();
  return format_fixed(cell.value, 2);
}

std::vector<double> pair_distances(const PairMatrix& matrix) {
  double high = -std::numeric_limits<double>::infinity();
  double low = std::numeric_limits<double>::infinity();
  for (const MatrixCell& cell : matrix.cells)
    if (cell.kind == CellKind::scored && std::isfinite(cell.value)) {
      high = std::max(high, cell.value);
      low = std::min(low, cell.value);
    }
  if (high < low) high = low = 0;  // no finite score at all
  std::vector<double> distances;
  distances.reserve(matrix.cells.size());
  for (const MatrixCell& cell : matrix.cells) {
    bool scored = cell.kind == CellKind::scored && !std::isnan(cell.value);
    if (scored && cell.value == std::numeric_limits<double>::infinity())
      distances.push_back(0);
    else if (scored && std::isfinite(cell.value))
      distances.push_back(high - cell.value);
    else
      distances.push_back(high - low);
  }
  return distances;
}

namespace {

// The clusters still open, each in the slot of its lowest sequence index,
// and each slot's nearest partner among the open slots after it: the
// closest pair overall is then the best of these, found in one pass.
struct Linkage {
  std::size_t n;
  std::vector<double> distance;  // n x n, between the open slots' clusters
  std::vector<char> open;
  std::vector<int> size, node;
  std::vector<std::size_t> nearest;  // n when the slot has no later partner
  std::vector<double> nearest_distance;

  double& at(std::size_t i, std::size_t j) { return distance[i * n + j]; }

  void find_nearest(std::size_t i) {
    nearest[i] = n;
    for (std::size_t j = i + 1; j < n; ++j)
      if (open[j] && (nearest[i] == n || at(i, j) < nearest_distance[i])) {
        nearest[i] = j;
        nearest_distance[i] = at(i, j);
      }
  }
};

}  // namespace

Dendrogram average_linkage(const PairMatrix& matrix) {
  const std::size_t n = matrix.names.size();
  Linkage link;
  link.n = n;
  link.distance.assign(n * n, 0);
  std::vector<double> pairs = pair_distances(matrix);
  for (std::size_t i = 0, at = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j, ++at)
      link.at(i, j) = link.at(j, i) = pairs[at];
  link.open.assign(n, 1);
  link.size.assign(n, 1);
  for (std::size_t i = 0; i < n; ++i) link.node.push_back(static_cast<int>(i));
  link.nearest.assign(n, n);
  link.nearest_distance.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) link.find_nearest(i);

  Dendrogram tree;
  std::vector<double> height(n, 0);  // of each node, sequences and merges
  for (std::size_t step = 0; step + 1 < n; ++step) {
    std::size_t i = n;
    for (std::size_t k = 0; k < n; ++k)
      if (link.open[k] && link.nearest[k] < n &&
          (i == n || link.nearest_distance[k] < link.nearest_distance[i]))
        i = k;
    std::size_t j = link.nearest[i];
    double a = link.size[i], b = link.size[j];
    for (std::size_t k = 0; k < n; ++k)
      if (link.open[k] && k != i && k != j)
        link.at(i, k) = link.at(k, i) =
            (a * link.at(i, k) + b * link.at(j, k)) / (a + b);
    TreeMerge merge;
    merge.left = link.node[i];
    merge.right = link.node[j];
    // Rounding could set a merge a hair below one inside it; the tree is
    // drawn as if it did not.
    merge.height = std::max({link.nearest_distance[i],
                             height[static_cast<std::size_t>(merge.left)],
                             height[static_cast<std::size_t>(merge.right)]});
    height.push_back(merge.height);
    tree.merges.push_back(merge);
    link.open[j] = 0;
    link.size[i] += link.size[j];
    link.node[i] = static_cast<int>(n + step);
    link.find_nearest(i);
    for (std::size_t k = 0; k < j; ++k) {
      if (!link.open[k] || k == i) continue;
      if (link.nearest[k] == i || link.nearest[k] == j) {
        link.find_nearest(k);
      } else if (k < i && (link.at(k, i) < link.nearest_distance[k] ||
                           (link.at(k, i) == link.nearest_distance[k] &&
                            i < link.nearest[k]))) {
        link.nearest[k] = i;
        link.nearest_distance[k] = link.at(k, i);
      }
    }
  }
  // Leaves from the root down, left before right.
  std::vector<int> stack;
  if (n > 0) stack.push_back(static_cast<int>(2 * n - 2));
  while (!stack.empty()) {
    int node = stack.back();
    stack.pop_back();
    if (node < static_cast<int>(n)) {
      tree.leaves.push_back(node);
      continue;
    }
    const TreeMerge& merge = tree.merges[static_cast<std::size_t>(node) - n];
    stack.push_back(merge.right);
    stack.push_back(merge.left);
  }
  return tree;
}

int cell_colour(const MatrixCell& cell) {
  if (cell.kind == CellKind::no_shared) return no_shared_colour;
  if (cell.kind == CellKind::not_judged || std::isnan(cell.value))
    return not_judged_colour;
  double clamped = std::min<double>(std::max<double>(cell.value, -colour_limit),
                                    colour_limit);
  return static_cast<int>(std::lround(clamped * colour_steps / colour_limit)) +
         colour_steps;
}

namespace {

PngColour blend(PngColour from, PngColour to, int step, int steps) {
  auto mix = [&](unsigned char a, unsigned char b) {
    return static_cast<unsigned char>(
        (a * (steps - step) + b * step + steps / 2) / steps);
  };
  return {mix(from.red, to.red), mix(from.green, to.green),
          mix(from.blue, to.blue)};
}

std::vector<PngColour> make_palette() {
  const PngColour blue = {33, 102, 172}, white = {255, 255, 255},
                  red = {178, 24, 43};
  std::vector<PngColour> palette;
  for (int s = 0; s <= 2 * colour_steps; ++s)
    palette.push_back(s <= colour_steps
                          ? blend(blue, white, s, colour_steps)
                          : blend(white, red, s - colour_steps, colour_steps));
  palette.push_back({204, 204, 204});  // no shared column
  palette.push_back({136, 136, 136});  // not judged
  palette.push_back({0, 0, 0});        // the diagonal
  return palette;
}

}  // namespace

const std::vector<PngColour>& matrix_palette() {
  static const std::vector<PngColour> palette = make_palette();
  return palette;
}

int block_colour(const PairMatrix& matrix, const std::vector<int>& order,
                 int row, int column, int size) {
  const int n = static_cast<int>(order.size());
  int best = -1;
  bool not_judged = false, no_shared = false;
  for (int r = row; r < std::min(n, row + size); ++r)
    for (int c = column; c < std::min(n, column + size); ++c) {
      if (r == c) continue;
      int colour = cell_colour(matrix_cell(
          matrix, static_cast<std::size_t>(order[static_cast<std::size_t>(r)]),
          static_cast<std::size_t>(order[static_cast<std::size_t>(c)])));
      if (colour == not_judged_colour)
        not_judged = true;
      else if (colour == no_shared_colour)
        no_shared = true;
      else
        best = std::max(best, colour);
    }
  if (best >= 0) return best;
  if (not_judged) return not_judged_colour;
  return no_shared ? no_shared_colour : diagonal_colour;
}

MatrixLayout matrix_layout(const PairMatrix& matrix, std::vector<int> order,
                           bool tree, std::string_view title, int widest) {
  MatrixLayout g;
  g.n = static_cast<int>(matrix.names.size());
  g.order = std::move(order);
  g.image = g.n > most_shaped_cells;
  g.widest = widest;
  g.cell = std::max(1, std::min(24, widest / g.n));
  g.side = std::min(g.n * g.cell, widest);
  // A name in a font of F pixels takes up to 7 F / 6 of height, from the
  // top of its capitals to the foot of a '|' or a 'y'. Each row is named
  // when its cell has that room at 8 pixels or more; else every few rows,
  // 11 pixels apart on average, which rows of whole pixels never bring
  // closer than 10, so that names never touch.
  if (g.cell * 6 / 7 >= 8) {
    g.label_step = 1;
    g.label_font = std::min(12, g.cell * 6 / 7);
  } else {
    g.label_step = (11 * g.n + g.side - 1) / g.side;
    g.label_font = 8;
  }
  g.label_width = 0;
  for (int row = 0; row < g.n; row += g.label_step) {
    g.labels.push_back(
        middle_shortened(matrix.names[static_cast<std::size_t>(
                             g.order[static_cast<std::size_t>(row)])],
                         g.label_font, name_width));
    g.label_width =
        std::max(g.label_width, text_width(g.labels.back(), g.label_font));
  }
  g.tree_width = tree ? 120 : 0;
  g.left = 16 + (tree ? g.tree_width + 8 : 0);
  g.top = 64;
  g.legend_top = g.top + g.side + 4 + g.label_width + 24;

  long not_judged = 0, no_shared = 0;
  for (const MatrixCell& cell : matrix.cells) {
    if (cell_colour(cell) == not_judged_colour) ++not_judged;
    if (cell.kind == CellKind::no_shared) ++no_shared;
  }
  auto pairs = [](long count) {
    return " (" + std::to_string(count) + (count == 1 ? " pair)" : " pairs)");
  };
  g.legend_lines.push_back(
      "not judged: judging stopped, or -log P\xC2\xB4 is nan" +
      pairs(not_judged));
  // The value as the table prints it, whatever the sentinel.
  g.legend_lines.push_back(
      "no column hydrophobic in both (-log P\xC2\xB4 " +
      format_fixed(no_shared_sentinel, results_columns[column_log_p].decimals) +
      ")" + pairs(no_shared));
  g.legend_lines.push_back("the diagonal: each sequence against itself");
  if (tree) {
    g.legend_lines.push_back(
        "Tree: average linkage on d = highest score - score;");
    g.legend_lines.push_back("pairs without a finite score at the largest d.");
  }
  if (g.label_step > 1)
    g.legend_lines.push_back("Names of every " + std::to_string(g.label_step) +
                             "th row and column.");
  const int block = cells_per_pixel(g.n, widest);
  if (block > 1)
    g.legend_lines.push_back(
        "Each pixel shows the highest cell of a block of " +
        std::to_string(block) + " x " + std::to_string(block) + ".");
  int legend_width = 0;
  for (const std::string& line : g.legend_lines)
    legend_width = std::max(legend_width, 34 + text_width(line, 12) + 16);
  // The title is drawn in parts, each measured rounded up: 2 pixels more
  // leave room for that.
  g.width =
      std::max({g.left + g.side + 4 + g.label_width + 16, 400, legend_width,
                std::min(widest_title, 32 + text_width(title, 16) + 2)});
  g.height = g.legend_top + 64 + 20 * static_cast<int>(g.legend_lines.size());
  return g;
}

}  // namespace hcapair
