// The table plot: one point per results row at x = window length, y = -log P´,
// against the threshold line, rows without a shared hydrophobic column in a
// strip below the axis, and a note counting rows with no place on the plot.
// The geometry (axes and pixel places, all whole numbers) is kept apart from
// the SVG text so that tests can check it as numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/results_reader.h"

namespace hcapair {

// The -log P´ cell of a row whose window holds no shared hydrophobic column.
constexpr long none_shared_hundredths = -1000000;  // -10000.00

// Above this many rows, points of one verdict that fall on the same pixel
// are drawn once, so that a picture's size stops growing with the table.
constexpr int merge_above_rows = 10000;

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

struct TableGeometry {
  TableAxis x_axis;  // window length
  TableAxis y_axis;  // -log P´ in hundredths, 0 and the threshold included
  // The plot area in pixels; the data's range lies `inset` pixels inside
  // its frame, so that no point sits on the frame.
  int left, top, width, height, inset;
  int strip_y;  // pixel row of the strip for rows with no shared column
  // The threshold line 0.0484 x + 15.26 across the plot area: pixel points
  // from the left edge to the right, two on a linear axis, a point every few
  // pixels on a logarithmic one.
  std::vector<int> threshold_x, threshold_y;
  // Points in drawing order: Below threshold, then Too many gaps, then Above,
  // each in table order, so the rarer verdicts stay on top.
  std::vector<TablePoint> points;
  int windowless;         // rows with a window of 0 or fewer columns
  int not_finite;         // rows with a window whose -log P´ is nan or inf
  int verdict_counts[3];  // drawn rows per Verdict, indexed by its value
  int strip_count;        // drawn rows in the strip
  int legend_width;       // pixels right of the plot area for the legend
};

// `log_length` places the window length on a logarithmic axis.
TableGeometry table_geometry(const ResultsTable& table,
                             bool log_length = false);

// The whole SVG document; `name`, the table's path, goes into the title.
std::string table_svg(const ResultsTable& table, const TableGeometry& geometry,
                      std::string_view name);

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
