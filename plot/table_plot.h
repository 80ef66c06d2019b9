// The table plot: one point per results row at x = window length, y = -log P´,
// against the threshold line, rows without a shared hydrophobic column in a
// strip below the axis, and a note counting rows without a window. The
// geometry (axes and pixel places, all whole numbers) is kept apart from the
// SVG text so that tests can check it as numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/results_reader.h"

namespace hcapair {

// The -log P´ cell of a row whose window holds no shared hydrophobic column.
constexpr long none_shared_hundredths = -1000000;  // -10000.00

// An axis from `low` to `high` in units of the table's last digit (columns
// for x, hundredths for y), with a tick every `step`; both ends are ticks.
struct TableAxis {
  long long low, high, step;
};

struct TablePoint {
  int row;   // index into ResultsTable::rows
  int x, y;  // pixel centre
};

struct TableGeometry {
  TableAxis x_axis;  // window length, from 0
  TableAxis y_axis;  // -log P´ in hundredths, 0 and the threshold included
  // The plot area in pixels.
  int left, top, width, height;
  int strip_y;  // pixel row of the strip for rows with no shared column
  // The threshold line 0.0484 x + 15.26 across the plot area, in pixels.
  int threshold_x1, threshold_y1, threshold_x2, threshold_y2;
  // Points in drawing order: Below threshold, then Too many gaps, then Above,
  // each in table order, so the rarer verdicts stay on top.
  std::vector<TablePoint> points;
  int windowless;         // rows with a window of 0 or fewer columns
  int valueless;          // rows with a window but a -log P´ of nan or inf
  int verdict_counts[3];  // drawn rows per Verdict, indexed by its value
  int strip_count;        // drawn rows in the strip
};

TableGeometry table_geometry(const ResultsTable& table);

// The whole SVG document; `name`, the table's path, goes into the title.
std::string table_svg(const ResultsTable& table, const TableGeometry& geometry,
                      std::string_view name);

// Pixel offset of `value` along `size` pixels of an axis from `low` to
// `high`, rounded to the nearest pixel (halves upwards).
int axis_pixel(long long value, long long low, long long high, int size);

}  // namespace hcapair
