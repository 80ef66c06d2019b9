// Fuzz target over the table picture: the input bytes are a results table,
// read back as hcaplot reads one (rows hcapair wrote, header rows, anything
// else), laid out and drawn; an odd first byte puts the window length on a
// logarithmic axis, and the first byte's next bits ask for up to 7 labels a
// side. Every row with a window and a finite -log P´ must be drawn exactly
// once inside the plot area (merged points counting each of their rows), the
// axes must hold their ticks, labels must name points off the strip in boxes
// inside the plot that overlap no other, and the SVG must be well-formed XML
// whatever the cells hold.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "plot/table_svg.h"
#include "report/results_reader.h"

namespace {

using hcapair_fuzz::fail;

bool inside(std::string_view view, std::string_view bytes) {
  return view.empty() ||
         (view.data() >= bytes.data() &&
          view.data() + view.size() <= bytes.data() + bytes.size());
}

void check_table(const hcapair::ResultsTable& table, std::string_view bytes) {
  for (const hcapair::ResultsRow& row : table.rows)
    if (!inside(row.file, bytes))
      fail("a path points outside the table's bytes");
  long previous = 0;
  for (const hcapair::TableFault& fault : table.faults) {
    if (fault.line <= previous || fault.message.empty())
      fail("faults out of line order or without a message");
    previous = fault.line;
  }
}

bool axis_sound(const hcapair::TableAxis& axis) {
  if (axis.high <= axis.low || axis.ticks.empty()) return false;
  if (axis.logarithmic ? axis.low < 1 : axis.low > 0 || axis.high < 0)
    return false;
  long long previous = axis.low;
  for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
    long long tick = axis.ticks[i];
    if ((i > 0 && tick <= previous) || tick < axis.low || tick > axis.high)
      return false;
    previous = tick;
  }
  return true;
}

bool strip_row(const hcapair::ResultsRow& row) {
  return hcapair::shows_no_shared_column(row);
}

void check_labels(const hcapair::ResultsTable& table,
                  const hcapair::TableGeometry& g, int asked) {
  if (static_cast<int>(g.labels.size()) + g.unplaced_labels > 2 * asked)
    fail("more labels than asked for");
  for (std::size_t i = 0; i < g.labels.size(); ++i) {
    const hcapair::TableLabel& a = g.labels[i];
    const hcapair::ResultsRow& row = table.rows[a.row];
    if (row.length <= 0 || !std::isfinite(row.log_p) || strip_row(row))
      fail("a label names a row off the plot or in the strip");
    if (a.x < g.left || a.x + a.width > g.left + g.width || a.y < g.top ||
        a.y + hcapair::label_height > g.top + g.height)
      fail("a label leaves the plot");
    if (a.shown < 0 || static_cast<std::size_t>(a.shown) > row.file.size())
      fail("a label shows more than its name");
    for (std::size_t j = 0; j < i; ++j) {
      const hcapair::TableLabel& b = g.labels[j];
      if (a.x < b.x + b.width && b.x < a.x + a.width &&
          a.y < b.y + hcapair::label_height &&
          b.y < a.y + hcapair::label_height)
        fail("two labels overlap");
    }
  }
}

void check_geometry(const hcapair::ResultsTable& table,
                    const hcapair::TableGeometry& g, bool log_length) {
  if (!axis_sound(g.x_axis) || !axis_sound(g.y_axis) ||
      g.x_axis.logarithmic != log_length || g.y_axis.logarithmic)
    fail("axis empty, without zero, or with ticks out of order or range");
  const int right = g.left + g.width, bottom = g.top + g.height;
  const int rows = static_cast<int>(table.rows.size());
  int windowless = 0, not_finite = 0;
  for (const hcapair::ResultsRow& row : table.rows) {
    windowless += row.length <= 0;
    not_finite += row.length > 0 && !std::isfinite(row.log_p);
  }
  if (g.windowless != windowless || g.not_finite != not_finite)
    fail("rows without a place miscounted");
  // A merged point names its first row only, so each row may head one point
  // at most, and the counts must add up to the rows placed.
  std::vector<char> heads(table.rows.size(), 0);
  int drawn = 0, strip = 0;
  for (const hcapair::TablePoint& p : g.points) {
    if (p.row < 0 || p.row >= rows || heads[p.row]++)
      fail("point of no row, or a row heading two points");
    if (p.count < 1 || (p.count > 1 && rows <= hcapair::merge_above_rows))
      fail("point merged from no rows, or merged in a small table");
    const hcapair::ResultsRow& row = table.rows[p.row];
    if (row.length <= 0 || !std::isfinite(row.log_p))
      fail("a row without a place was drawn");
    drawn += p.count;
    if (p.x < g.left || p.x > right) fail("point left or right of the plot");
    bool on_strip = strip_row(row);
    strip += on_strip ? p.count : 0;
    if (on_strip ? p.y != g.strip_y : p.y < g.top || p.y > bottom)
      fail("point above or below the plot, or off the strip");
  }
  int counted = g.verdict_counts[0] + g.verdict_counts[1] + g.verdict_counts[2];
  if (windowless + not_finite + drawn != rows || counted != drawn ||
      g.strip_count != strip)
    fail("rows lost from the picture or its counts");
  if (g.threshold_x.size() < 2 || g.threshold_x.size() != g.threshold_y.size())
    fail("threshold line without two ends");
  for (std::size_t i = 0; i < g.threshold_x.size(); ++i)
    if (g.threshold_x[i] < g.left || g.threshold_x[i] > right ||
        g.threshold_y[i] < g.top || g.threshold_y[i] > bottom)
      fail("threshold line leaves the plot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  hcapair::ResultsTable table = hcapair::read_results_table(bytes);
  check_table(table, bytes);
  bool log_length = size > 0 && data[0] % 2 == 1;
  int labels = size > 0 ? data[0] / 2 % 8 : 0;
  hcapair::TableGeometry geometry =
      hcapair::table_geometry(table, log_length, labels);
  check_geometry(table, geometry, log_length);
  check_labels(table, geometry, labels);
  // The name goes into the title: the same hostile bytes once more.
  hcapair_fuzz::check_picture(hcapair::table_svg(table, geometry, bytes),
                              "table picture is not well-formed XML");
  return 0;
}
