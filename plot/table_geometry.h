// The table picture as numbers: one point per results row at x = window
// length, y = -log P´, the judge's threshold line, rows without a shared
// hydrophobic column in a strip below the axis, the names of the rows
// farthest from the line, and the counts the legend and the note give. All
// places are whole pixels; table_svg.h only writes them out.
#pragma once

#include <string>
#include <vector>

#include "report/results_reader.h"

namespace hcapair {

// Above this many rows, points of one verdict that fall on the same pixel
// are drawn once, so that a picture's size stops growing with the table.
constexpr int merge_above_rows = 10000;

// The most names --label may ask for on each side of the threshold.
constexpr int most_labels = 50;

// Pixels of a label's box: its text's size, the baseline's place below the
// box's top, and a margin on each side that keeps the text's halo inside.
constexpr int label_font = 11;
constexpr int label_height = 16;
constexpr int label_baseline = 12;
constexpr int label_margin = 2;
// Widest a label's text may be; a longer name is shortened with an ellipsis.
constexpr int label_text_width = 200;

// An axis from `low` to `high` in units of the table's last digit (columns
// for x, hundredths for y): the data's range, 0 included on a linear axis.
struct TableAxis {
  long long low, high;
  bool logarithmic;              // places values by their logarithm; low >= 1
  std::vector<long long> ticks;  // labelled values, ascending, in low..high
};

struct TablePoint {
  int row;    // index into ResultsTable::rows; the first of merged rows
  int x, y;   // pixel centre
  int count;  // rows drawn at this point: 1, more where rows were merged
};

// A row's name written beside its point, in a box that overlaps no other
// label's box or labelled point and lies inside the plot area.
struct TableLabel {
  int row;     // index into ResultsTable::rows
  bool above;  // among the rows farthest above the threshold, else below
  int point_x, point_y;  // the row's point
  int x, y;              // the box's top left corner
  int width;             // the box's width; its height is label_height
  // Bytes of the row's name shown: all of them, or fewer followed by an
  // ellipsis where the name is wider than label_text_width.
  int shown;
  bool leader;  // the box stands off its point, so a line joins them
};

struct TableGeometry {
  TableAxis x_axis;  // window length
  TableAxis y_axis;  // -log P´ in hundredths, 0 and the threshold included
  // The plot area in pixels; the data's range lies `inset` pixels inside
  // its frame, so that no point sits on the frame.
  int left, top, width, height, inset;
  int strip_y;  // pixel row of the strip for rows with no shared column
  // The judge's threshold line across the plot area: pixel points from the
  // left edge to the right, two on a linear axis, a point every few pixels
  // on a logarithmic one.
  std::vector<int> threshold_x, threshold_y;
  // Points in drawing order: Below threshold, then Too many gaps, then Above,
  // each in table order, so the rarer verdicts stay on top.
  std::vector<TablePoint> points;
  // Points of one verdict on one pixel were drawn once: the table has more
  // than merge_above_rows rows.
  bool merged;
  // Most distant first, taking turns between above and below.
  std::vector<TableLabel> labels;
  int unplaced_labels;    // labels asked for that found no room
  int windowless;         // rows with a window of 0 or fewer columns
  int not_finite;         // rows with a window whose -log P´ is nan or inf
  int verdict_counts[3];  // drawn rows per Verdict, indexed by its value
  int strip_count;        // drawn rows in the strip
  int legend_width;       // pixels right of the plot area for the legend
};

// `log_length` places the window length on a logarithmic axis; `labels`,
// 0 to most_labels, names that many rows farthest above the threshold and
// as many farthest below it (rows in the strip have no distance to it).
TableGeometry table_geometry(const ResultsTable& table, bool log_length = false,
                             int labels = 0);

// The legend's lines of text, top to bottom, as UTF-8: a line per verdict
// with its count, the threshold's formula, and two on the strip.
std::vector<std::string> table_legend_lines(const TableGeometry& geometry);

// The judge's threshold at `length` (0 to 2800) in units of 1/10000: its
// constants have at most four decimals, so this is exact.
long long threshold_ten_thousandths(int length);

// Pixel offset of `value` along `size` pixels of an axis from `low` to
// `high`, rounded to the nearest pixel (halves upwards).
int axis_pixel(long long value, long long low, long long high, int size);

// The same on `axis`, linear or logarithmic.
int axis_pixel(const TableAxis& axis, long long value, int size);

// Pixel offset of `value` from the plot area's left or bottom edge on `axis`
// of the geometry `g`: `size` is its width or height.
int plot_pixel(const TableGeometry& g, const TableAxis& axis, long long value,
               int size);

}  // namespace hcapair
