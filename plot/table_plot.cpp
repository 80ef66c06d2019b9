#include "plot/table_plot.h"

#include <algorithm>
#include <cmath>

#include "plot/svg.h"
#include "plot/text.h"
#include "report/format.h"

namespace hcapair {

namespace {

constexpr int plot_left = 80;
constexpr int plot_top = 56;
constexpr int plot_width = 720;
constexpr int plot_height = 420;
constexpr int strip_offset = 44;  // strip centre below the x axis
constexpr int legend_width = 330;
constexpr int picture_height = plot_top + plot_height + 124;
constexpr int point_radius = 3;

// The threshold 0.0484 x + 15.26 in units of 1/10000.
long long threshold_ten_thousandths(long long length) {
  return 484 * length + 152600;
}

long long floor_to(long long value, long long step) {
  long long q = value / step;
  if (value % step != 0 && value < 0) --q;
  return q * step;
}

long long ceil_to(long long value, long long step) {
  return -floor_to(-value, step);
}

// A step of 1, 2 or 5 times a power of ten, at least `least`, that cuts
// `range` into at most 8 parts.
long long tick_step(long long range, long long least) {
  for (long long power = least;; power *= 10)
    for (long long factor : {1, 2, 5})
      if (range <= 8 * factor * power) return factor * power;
}

// Colours that stay apart for the common kinds of colour blindness.
const char* verdict_colour(Verdict verdict) {
  switch (verdict) {
    case Verdict::above_threshold:
      return "#009e73";
    case Verdict::too_many_gaps:
      return "#e69f00";
    case Verdict::below_threshold:
      break;
  }
  return "#0072b2";
}

const Verdict drawing_order[] = {
    Verdict::below_threshold, Verdict::too_many_gaps, Verdict::above_threshold};

// -log P´ in hundredths: the row read it as the nearest double to its two
// decimals, so rounding gives the printed digits back.
long long hundredths(double log_p) { return std::llround(log_p * 100); }

// Whether the row has a point: a window and a finite -log P´.
bool placed(const ResultsRow& row) {
  return row.length > 0 && std::isfinite(row.log_p);
}

// Hundredths as the table prints whole-number ticks: the step is at least 1.
void put_hundredths(std::string& out, long long value) {
  append_int(out, static_cast<long>(value / 100));
}

void put_axes(std::string& out, const TableGeometry& g) {
  const int bottom = g.top + g.height, right = g.left + g.width;
  std::string grid, labels;
  for (long long v = g.x_axis.low; v <= g.x_axis.high; v += g.x_axis.step) {
    int x = g.left + axis_pixel(v, g.x_axis.low, g.x_axis.high, g.width);
    put(grid, "M", x, " ", g.top, "V", bottom + 4);
    put(labels, "<text x=\"", x, "\" y=\"", bottom + 18,
        "\" text-anchor=\"middle\">", static_cast<int>(v), "</text>");
  }
  for (long long v = g.y_axis.low; v <= g.y_axis.high; v += g.y_axis.step) {
    int y = bottom - axis_pixel(v, g.y_axis.low, g.y_axis.high, g.height);
    put(grid, "M", g.left - 4, " ", y, "H", right);
    put(labels, "<text x=\"", g.left - 8, "\" y=\"", y + 4,
        "\" text-anchor=\"end\">");
    put_hundredths(labels, v);
    labels += "</text>";
  }
  put(out, "<path d=\"", grid, "\" stroke=\"#e0e0e0\"/>\n", "<rect x=\"",
      g.left, "\" y=\"", g.top, "\" width=\"", g.width, "\" height=\"",
      g.height, "\" fill=\"none\" stroke=\"#555\"/>\n",
      "<g font-size=\"12\" fill=\"#333\">", labels, "</g>\n");
  // The strip, below the axis, for rows with no shared hydrophobic column.
  put(out, "<rect x=\"", g.left, "\" y=\"", g.strip_y - 10, "\" width=\"",
      g.width, "\" height=\"20\" fill=\"#f2f2f2\" stroke=\"#bbb\"/>\n",
      "<text x=\"", g.left - 8, "\" y=\"", g.strip_y + 4,
      "\" font-size=\"12\" text-anchor=\"end\" fill=\"#333\">-10000</text>\n",
      "<text x=\"", g.left + g.width / 2, "\" y=\"", g.strip_y + 36,
      "\" font-size=\"13\" text-anchor=\"middle\">Length (window columns)"
      "</text>\n",
      "<text transform=\"translate(", 24, " ", g.top + g.height / 2,
      ") rotate(-90)\" font-size=\"13\" text-anchor=\"middle\">-log P\xC2\xB4"
      "</text>\n");
}

void put_point_title(std::string& out, const ResultsRow& row) {
  out += "<title>";
  append_xml_text(out, row.file);
  put(out, ": ", verdict_text(row.verdict), "; Length ", row.length,
      ", Common Hydrophobic ", row.common_hydrophobic, ", HCA score ");
  append_fixed(out, row.hca_score, results_columns[column_hca_score].decimals);
  out += ", -log P\xC2\xB4 ";
  append_fixed(out, row.log_p, results_columns[column_log_p].decimals);
  out += ", Threshold ";
  append_fixed(out, row.threshold, results_columns[column_threshold].decimals);
  out += "</title>";
}

void put_legend(std::string& out, const TableGeometry& g) {
  int x = g.left + g.width + 24, y = g.top + 8;
  out += "<g font-size=\"12\">\n";
  for (int i = 2; i >= 0; --i) {
    Verdict v = drawing_order[i];
    put(out, "<circle cx=\"", x + 6, "\" cy=\"", y, "\" r=\"4\" fill=\"",
        verdict_colour(v), "\"/><text x=\"", x + 18, "\" y=\"", y + 4, "\">",
        verdict_text(v), " (", g.verdict_counts[static_cast<int>(v)],
        ")</text>\n");
    y += 20;
  }
  put(out, "<path d=\"M", x, " ", y,
      "h12\" stroke=\"#c0392b\" "
      "stroke-width=\"2\"/><text x=\"",
      x + 18, "\" y=\"", y + 4,
      "\">threshold = 0.0484 \xC3\x97 Length + 15.26</text>\n");
  y += 20;
  put(out, "<rect x=\"", x, "\" y=\"", y - 6,
      "\" width=\"12\" height=\"12\" "
      "fill=\"#f2f2f2\" stroke=\"#bbb\"/><text x=\"",
      x + 18, "\" y=\"", y + 4,
      "\">strip: no column hydrophobic in both</text>\n<text x=\"", x + 18,
      "\" y=\"", y + 20, "\">(-log P\xC2\xB4 -10000.00): ", g.strip_count,
      g.strip_count == 1 ? " row" : " rows", "</text>\n</g>\n");
}

}  // namespace

int axis_pixel(long long value, long long low, long long high, int size) {
  long long span = high - low;
  return static_cast<int>(floor_to(2 * (value - low) * size + span, 2 * span) /
                          (2 * span));
}

TableGeometry table_geometry(const ResultsTable& table) {
  TableGeometry g{};
  g.left = plot_left;
  g.top = plot_top;
  g.width = plot_width;
  g.height = plot_height;
  g.strip_y = plot_top + plot_height + strip_offset;

  long long max_length = 1, low = 0, high = 0;
  for (const ResultsRow& row : table.rows) {
    if (!placed(row)) continue;
    max_length = std::max<long long>(max_length, row.length);
    long long y = hundredths(row.log_p);
    if (y == none_shared_hundredths) continue;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  long long x_step = tick_step(max_length, 1);
  g.x_axis = {0, ceil_to(max_length, x_step), x_step};
  // The line's far end is inside the plot, so it is drawn whole.
  high = std::max(high,
                  ceil_to(threshold_ten_thousandths(g.x_axis.high), 100) / 100);
  long long y_step = tick_step(high - low, 100);
  g.y_axis = {floor_to(low, y_step), ceil_to(high, y_step), y_step};

  const int bottom = g.top + g.height;
  g.threshold_x1 = g.left;
  g.threshold_x2 = g.left + g.width;
  g.threshold_y1 =
      bottom - axis_pixel(threshold_ten_thousandths(0), g.y_axis.low * 100,
                          g.y_axis.high * 100, g.height);
  g.threshold_y2 =
      bottom - axis_pixel(threshold_ten_thousandths(g.x_axis.high),
                          g.y_axis.low * 100, g.y_axis.high * 100, g.height);

  g.points.reserve(table.rows.size());
  for (Verdict v : drawing_order) {
    for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) {
      const ResultsRow& row = table.rows[i];
      if (row.verdict != v || !placed(row)) continue;
      int x = g.left + axis_pixel(row.length, 0, g.x_axis.high, g.width);
      int y;
      if (hundredths(row.log_p) == none_shared_hundredths) {
        y = g.strip_y;
        ++g.strip_count;
      } else {
        y = bottom - axis_pixel(hundredths(row.log_p), g.y_axis.low,
                                g.y_axis.high, g.height);
      }
      g.points.push_back({i, x, y});
      ++g.verdict_counts[static_cast<int>(v)];
    }
  }
  for (const ResultsRow& row : table.rows) {
    g.windowless += row.length <= 0;
    g.valueless += row.length > 0 && !std::isfinite(row.log_p);
  }
  return g;
}

std::string table_svg(const ResultsTable& table, const TableGeometry& g,
                      std::string_view name) {
  std::string out;
  out.reserve(8192 + table.rows.size() * 200);
  open_svg(out, g.left + g.width + legend_width, picture_height);
  put(out, "<text x=\"16\" y=\"28\" font-size=\"16\">hcapair results: ");
  append_xml_text(out, name);
  put(out, " (", static_cast<int>(table.rows.size()), " rows)</text>\n");
  put_axes(out, g);
  put(out, "<path d=\"M", g.threshold_x1, " ", g.threshold_y1, "L",
      g.threshold_x2, " ", g.threshold_y2,
      "\" stroke=\"#c0392b\" stroke-width=\"2\"/>\n");

  std::size_t next = 0;
  for (Verdict v : drawing_order) {
    put(out, "<g fill=\"", verdict_colour(v), "\" fill-opacity=\"0.7\">\n");
    for (;
         next < g.points.size() && table.rows[g.points[next].row].verdict == v;
         ++next) {
      const TablePoint& p = g.points[next];
      put(out, "<circle cx=\"", p.x, "\" cy=\"", p.y, "\" r=\"", point_radius,
          "\">");
      put_point_title(out, table.rows[p.row]);
      out += "</circle>\n";
    }
    out += "</g>\n";
  }
  put_legend(out, g);

  std::string note;
  if (g.windowless > 0)
    put(note, g.windowless, g.windowless == 1 ? " row has" : " rows have",
        " a window of 0 or fewer columns and no place on the plot. ");
  if (g.valueless > 0)
    put(note, g.valueless, g.valueless == 1 ? " row has" : " rows have",
        " a -log P\xC2\xB4 of nan or inf and no place on the plot. ");
  if (!table.faults.empty())
    put(note, static_cast<int>(table.faults.size()),
        table.faults.size() == 1
            ? " line is not a well-formed row and was skipped."
            : " lines are not well-formed rows and were skipped.");
  if (!note.empty())
    put(out, "<text id=\"note\" x=\"", g.left, "\" y=\"", picture_height - 16,
        "\" font-size=\"13\">Note: ", note, "</text>\n");
  close_svg(out);
  return out;
}

}  // namespace hcapair
