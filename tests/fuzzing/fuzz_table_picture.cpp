// Fuzz target over the table picture: the input bytes are a results table,
// read back as hcaplot reads one (rows hcapair wrote, header rows, anything
// else), laid out and drawn. Every row with a window must be drawn once inside
// the plot area, the axes must hold every point, and the SVG must be
// well-formed XML whatever the cells hold.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "plot/results_reader.h"
#include "plot/table_plot.h"

namespace {

using hcapair_fuzz::fail;

bool inside(std::string_view view, std::string_view bytes) {
  return view.empty() ||
         (view.data() >= bytes.data() &&
          view.data() + view.size() <= bytes.data() + bytes.size());
}

void check_table(const hcapair::ResultsTable& table, std::string_view bytes) {
  for (const hcapair::TableRow& row : table.rows)
    if (!inside(row.file, bytes) || !inside(row.length_text, bytes) ||
        !inside(row.common_text, bytes) || !inside(row.hca_text, bytes) ||
        !inside(row.significance_text, bytes) ||
        !inside(row.threshold_text, bytes))
      fail("a cell points outside the table's bytes");
  long previous = 0;
  for (const hcapair::TableFault& fault : table.faults) {
    if (fault.line <= previous || fault.message.empty())
      fail("faults out of line order or without a message");
    previous = fault.line;
  }
}

bool axis_sound(const hcapair::TableAxis& axis) {
  return axis.step > 0 && axis.low <= 0 && axis.high > axis.low &&
         (axis.high - axis.low) % axis.step == 0;
}

void check_geometry(const hcapair::ResultsTable& table,
                    const hcapair::TableGeometry& g) {
  if (!axis_sound(g.x_axis) || !axis_sound(g.y_axis) || g.x_axis.low != 0)
    fail("axis without zero or with a step that does not divide it");
  const int bottom = g.top + g.height;
  const int rows = static_cast<int>(table.rows.size());
  std::vector<char> drawn(table.rows.size(), 0);
  for (const hcapair::TablePoint& p : g.points) {
    if (p.row < 0 || p.row >= rows || drawn[p.row]++)
      fail("point of no row, or a row drawn twice");
    const hcapair::TableRow& row = table.rows[p.row];
    if (row.length <= 0) fail("a row without a window was drawn");
    if (p.x < g.left || p.x > g.left + g.width)
      fail("point left or right of the plot");
    bool strip = row.significance == hcapair::none_shared_hundredths;
    if (strip ? p.y != g.strip_y : p.y < g.top || p.y > bottom)
      fail("point above or below the plot");
  }
  int counted = g.verdict_counts[0] + g.verdict_counts[1] + g.verdict_counts[2];
  if (g.windowless + static_cast<int>(g.points.size()) != rows ||
      counted != static_cast<int>(g.points.size()))
    fail("rows lost from the picture or its counts");
  for (int y : {g.threshold_y1, g.threshold_y2})
    if (y < g.top || y > bottom) fail("threshold line leaves the plot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  hcapair::ResultsTable table = hcapair::read_results_table(bytes);
  check_table(table, bytes);
  hcapair::TableGeometry geometry = hcapair::table_geometry(table);
  check_geometry(table, geometry);
  // The name goes into the title: the same hostile bytes once more.
  hcapair_fuzz::check_picture(hcapair::table_svg(table, geometry, bytes),
                              "table picture is not well-formed XML");
  return 0;
}
