// The matrix picture as numbers: one cell per pair of a multiple alignment
// (-log P´ minus the pair's threshold, as the results table prints both),
// the order of the rows (the file's, or an average-linkage tree's), the
// colour scale and where each part goes, in whole pixels. matrix_svg.h only
// writes them out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plot/png.h"
#include "report/results_reader.h"

namespace hcapair {

// The colour scale runs from -colour_limit (blue) through 0, the threshold
// (white), to +colour_limit (red); a cell beyond either end takes its colour.
constexpr int colour_limit = 30;
// Colours on each side of white: one step is colour_limit / colour_steps.
constexpr int colour_steps = 100;
// Palette indices past the scale's 2 * colour_steps + 1 colours.
constexpr int no_shared_colour = 2 * colour_steps + 1;
constexpr int not_judged_colour = no_shared_colour + 1;
// A sequence against itself, a colour of its own: white is the threshold.
constexpr int diagonal_colour = not_judged_colour + 1;

// Above this many sequences the cells are one PNG pixel each, scaled up,
// rather than one SVG shape each with its tooltip.
constexpr int most_shaped_cells = 100;
// The matrix's side in pixels at most, and the image's: above that many
// sequences a pixel shows a square block of cells, so that the picture
// stops growing. hcaplot matrix --width and the page's Width choose it.
constexpr int widest_matrix = 1000;  // the default
constexpr int least_matrix_width = 100;
constexpr int most_matrix_width = 2000;

enum class CellKind {
  scored,      // judged, with a -log P´ that is a number
  no_shared,   // judged, but no column is hydrophobic in both: the table's
               // -10000.00, which measures nothing
  not_judged,  // judging stopped (or the pair did not read), or -log P´ is
               // nan
};

struct MatrixCell {
  CellKind kind = CellKind::not_judged;
  // scored: -log P´ minus the threshold, the difference of the two cells as
  // printed (two decimals); +-inf when -log P´ is. 0 otherwise.
  double value = 0;
};

// Every pair of an alignment's sequences.
struct PairMatrix {
  std::vector<std::string> names;  // the sequences' ids in file order, 2+
  // The pairs i < j in the order hcabatch --pairs all judges them: (0,1),
  // (0,2), ... (0,N-1), (1,2), ...
  std::vector<MatrixCell> cells;
};

// Where the pair i < j of n sequences sits in PairMatrix::cells.
inline std::size_t pair_index(std::size_t n, std::size_t i, std::size_t j) {
  return i * (2 * n - i - 1) / 2 + (j - i - 1);
}

// The cell of sequences i and j, either way round; i != j.
const MatrixCell& matrix_cell(const PairMatrix& matrix, std::size_t i,
                              std::size_t j);

// The cell a results row gives.
MatrixCell cell_of_row(const ResultsRow& row);

// The cell's value as its tooltip and data-value show it: two decimals,
// "inf" or "-inf"; empty for a cell that is not scored.
std::string cell_value_text(const MatrixCell& cell);

// An average-linkage tree: nodes 0 to N-1 are the sequences, node N + k the
// k-th merge.
struct TreeMerge {
  int left, right;  // the nodes merged; left holds the lower sequence index
  double height;    // their average distance, 0 or more, never below a
                    // merge inside them
};

struct Dendrogram {
  std::vector<TreeMerge> merges;  // N - 1 of them, in merge order
  std::vector<int> leaves;        // sequence indices, top to bottom
};

// The distance of a pair: the largest finite score less the pair's score,
// 0 for +inf; a pair without a finite score (not judged, no shared column,
// -inf) lies at the distance of the lowest finite score, the largest any
// pair has. 0 for all when no score is finite.
std::vector<double> pair_distances(const PairMatrix& matrix);

// Average linkage (UPGMA) on pair_distances: the two clusters nearest on
// average merge first; of equal distances, the pair whose lower sequence
// indices come first (the cluster holding sequence i before the one holding
// j > i). Leaves run left child before right child.
Dendrogram average_linkage(const PairMatrix& matrix);

// The palette index of a cell: 0 to 2 * colour_steps along the scale, or
// no_shared_colour, not_judged_colour.
int cell_colour(const MatrixCell& cell);

// The palette: the scale, the two marks' greys, and the blank diagonal
// (drawn transparent in the image).
const std::vector<PngColour>& matrix_palette();

// Where everything goes, in pixels.
struct MatrixLayout {
  int n;                   // sequences, 2 or more
  std::vector<int> order;  // sequence index of each row, top to bottom
  bool image;              // cells drawn as one PNG (n > most_shaped_cells)
  int widest;              // the side at most, least_matrix_width to
                           // most_matrix_width
  int cell;                // side of one cell, 1 to 24; 1 also where a
                           // cell is less than a pixel (n > widest)
  int label_step;          // every label_step-th row (and column) is named, 1+
  int label_font;          // font size of the names, 8 to 12
  int label_width;         // widest name shown, after shortening
  int tree_width;          // width of the tree, 0 without one
  int left, top;           // the matrix's top left corner
  int side;                // n * cell, at most widest
  // The names shown, every label_step-th row's from the top (and column's
  // from the left), each shortened in the middle to name_width.
  std::vector<std::string> labels;
  int legend_top;  // where the legend begins
  // The legend's lines below its scale, as UTF-8: the two marks (each with
  // its count of pairs), then notes on the order and the names.
  std::vector<std::string> legend_lines;
  int width, height;  // the whole picture
};

// The first three legend lines are the marks' (not judged, no shared
// column, the diagonal); each further line a note.
constexpr int legend_marks = 3;

// The pixel row (or column) where row `r` of the matrix begins; r = n gives
// its end.
inline int row_start(const MatrixLayout& g, int r) {
  return static_cast<int>(static_cast<long long>(r) * g.side / g.n);
}

// Cells a side of one image pixel covers: 1, more above `widest` sequences.
inline int cells_per_pixel(int n, int widest) {
  return (n + widest - 1) / widest;
}

// The palette index of a block of cells: the highest score's colour, so that
// a pair above the threshold is never hidden by its neighbours; a block
// without a score takes not_judged_colour if a cell is so, else
// no_shared_colour; diagonal_colour when the diagonal is all it holds.
int block_colour(const PairMatrix& matrix, const std::vector<int>& order,
                 int row, int column, int size);

// The layout of `matrix` with its rows in `order`, its side at most
// `widest` pixels; `tree` when one is drawn; `title` widens the picture up
// to widest_title pixels, to show it whole.
MatrixLayout matrix_layout(const PairMatrix& matrix, std::vector<int> order,
                           bool tree, std::string_view title,
                           int widest = widest_matrix);

constexpr int widest_title = 800;

// Names wider than this are shortened in the middle (middle_shortened).
constexpr int name_width = 160;

}  // namespace hcapair
