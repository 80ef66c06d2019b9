/*
 * Turns a parsed results table into whole-pixel places, then writes those places as an SVG
 * picture. table_geometry comes first: it takes the range of the rows that can be drawn, fixes the
 * x axis, lets the threshold's height at that axis's end stretch the y axis, and then places the
 * line and the points. table_svg needs the same table with the result, because a point holds a row
 * index, not a copy of the row. Both go through the verdicts in drawing_order.
 */
#include "plot/table_plot.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "plot/svg.h"
#include "plot/text.h"
#include "report/format.h"

namespace hcapair {

namespace {

// -log P´ in hundredths: the row read it as the nearest double to its two
// decimals, so rounding gives the printed digits back.
long long hundredths(double log_p) { return std::llround(log_p * 100); }

// Whether the row has a point: a window and a finite -log P´.
bool placed(const ResultsRow& row) {
  // Tested before hundredths() is used, since llround has no defined result for nan or inf.
  // Lengths below 1 are out as well, because a logarithmic axis cannot place them.
  return row.length > 0 && std::isfinite(row.log_p);
}

constexpr int plot_left = 80;
constexpr int plot_top = 56;
constexpr int plot_width = 720;
constexpr int plot_height = 420;
constexpr int strip_offset = 44;  // strip centre below the x axis
constexpr int picture_height = plot_top + plot_height + 124;  // no note
constexpr int note_line = 18;
constexpr int point_radius = 3;
constexpr int legend_font = 12;

// The threshold 0.0484 x + 15.26 in units of 1/10000.
long long threshold_ten_thousandths(long long length) {
  // A length of 100 gives 48400 + 152600 = 201000, that is 20.10. The curve in table_geometry and
  // the text in legend_lines repeat these constants, so all three must change together.
  return 484 * length + 152600;
}

// Integer division cuts towards zero, so a negative value with a remainder goes one step lower:
// floor_to(-7, 5) lowers q from -1 to -2 and gives -10. The step must be positive.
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
  // Takes the first candidate that fits. A range of 2250 with `least` 100 fails at 8 * 100 and 8 *
  // 200 and fits at 8 * 500, so the step is 500. A range of 0 gives `least` itself.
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

// A linear axis over low..high, ticks every 1, 2 or 5 times a power of ten
// (at least `least`).
TableAxis linear_axis(long long low, long long high, long long least) {
  TableAxis axis{low, high, false, {}};
  long long step = tick_step(high - low, least);
  // The first tick is the lowest multiple of the step not under `low`: for -250 to 2000 in steps
  // of 500 it is 0, and the last is 2000.
  for (long long v = ceil_to(low, step); v <= high; v += step)
    axis.ticks.push_back(v);
  return axis;
}

// A logarithmic axis over low..high (low >= 1), ticks at 1, 2 and 5 times
// the powers of ten, or at every digit times them where those are too few,
// or at its ends.
TableAxis log_axis(long long low, long long high) {
  // A single window length would make the axis's logarithmic span 0, and axis_pixel divides by
  // that span; one column more keeps it positive.
  TableAxis axis{low, std::max(high, low + 1), true, {}};
  for (auto digits : {std::vector<int>{1, 2, 5},
                      std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
    // The second round repeats the digits of the first, so it starts afresh. From 30 to 90 the
    // first finds only 50, the second all seven tens.
    axis.ticks.clear();
    for (long long power = 1; power <= axis.high; power *= 10)
      for (int digit : digits)
        if (digit * power >= axis.low && digit * power <= axis.high)
          axis.ticks.push_back(digit * power);
    if (axis.ticks.size() >= 3) break;
  }
  // The ends too, where no tick lies close: a tenth of the axis or less.
  auto close = [&axis](long long a, long long b) {
    // Closeness is a ratio here. From 1 to 150 the last tick is 100: ln 1.5 times 10 is about 4.1,
    // under ln 150 at about 5.0, so 150 gets no tick of its own.
    return std::abs(std::log(static_cast<double>(a) / b)) * 10 <=
           std::log(static_cast<double>(axis.high) / axis.low);
  };
  // The emptiness test must come first, since front() on an empty vector is undefined. From 51 to
  // 52 no tick is found; `low` goes in here, which also makes back() below valid.
  if (axis.ticks.empty() || !close(axis.low, axis.ticks.front()))
    axis.ticks.insert(axis.ticks.begin(), axis.low);
  if (!close(axis.high, axis.ticks.back())) axis.ticks.push_back(axis.high);
  return axis;
}

// Hundredths as the table prints whole-number ticks: the step is at least 1.
void put_hundredths(std::string& out, long long value) {
  append_int(out, static_cast<long>(value / 100));
}

void put_axes(std::string& out, const TableGeometry& g) {
  const int bottom = g.top + g.height, right = g.left + g.width;
  std::string grid, labels;
  for (long long v : g.x_axis.ticks) {
    int x = g.left + plot_pixel(g, g.x_axis, v, g.width);
    put(grid, "M", x, " ", g.top, "V", bottom + 4);
    put(labels, "<text x=\"", x, "\" y=\"", bottom + 18,
        "\" text-anchor=\"middle\">", static_cast<int>(v), "</text>");
  }
  for (long long v : g.y_axis.ticks) {
    int y = bottom - plot_pixel(g, g.y_axis, v, g.height);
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
  if (g.x_axis.logarithmic)
    put(out, "<text x=\"", g.left + g.width, "\" y=\"", g.strip_y + 36,
        "\" font-size=\"12\" text-anchor=\"end\" fill=\"#333\">"
        "logarithmic</text>\n");
}

// For a merged point the numbers are those of its first row; the verdict holds for all its rows,
// because only rows of one verdict are merged.
void put_point_title(std::string& out, const ResultsRow& row, int count) {
  out += "<title>";
  if (count > 1) put(out, count, " rows at this point; the first: ");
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

// The legend's lines of text, top to bottom.
std::vector<std::string> legend_lines(const TableGeometry& g) {
  // put_legend picks these six lines by position, and table_geometry measures them for the
  // legend's width. A new line needs a place in put_legend too.
  std::vector<std::string> lines;
  for (int i = 2; i >= 0; --i) {
    Verdict v = drawing_order[i];
    std::string line = verdict_text(v);
    put(line, " (", g.verdict_counts[static_cast<int>(v)], ")");
    lines.push_back(line);
  }
  lines.push_back("threshold = 0.0484 \xC3\x97 Length + 15.26");
  lines.push_back("strip: no column hydrophobic in both");
  std::string count = "(-log P\xC2\xB4 -10000.00): ";
  put(count, g.strip_count, g.strip_count == 1 ? " row" : " rows");
  lines.push_back(count);
  return lines;
}

void put_legend(std::string& out, const TableGeometry& g) {
  const std::vector<std::string> lines = legend_lines(g);
  int x = g.left + g.width + 24, y = g.top + 8;
  put(out, "<g font-size=\"", legend_font, "\">\n");
  for (int i = 0; i < 3; ++i, y += 20)
    put(out, "<circle cx=\"", x + 6, "\" cy=\"", y, "\" r=\"4\" fill=\"",
        verdict_colour(drawing_order[2 - i]), "\"/><text x=\"", x + 18,
        "\" y=\"", y + 4, "\">", lines[i], "</text>\n");
  put(out, "<path d=\"M", x, " ", y,
      "h12\" stroke=\"#c0392b\" stroke-width=\"2\"/><text x=\"", x + 18,
      "\" y=\"", y + 4, "\">", lines[3], "</text>\n");
  y += 20;
  put(out, "<rect x=\"", x, "\" y=\"", y - 6,
      "\" width=\"12\" height=\"12\" fill=\"#f2f2f2\" stroke=\"#bbb\"/>"
      "<text x=\"",
      x + 18, "\" y=\"", y + 4, "\">", lines[4], "</text>\n<text x=\"", x + 18,
      "\" y=\"", y + 20, "\">", lines[5], "</text>\n</g>\n");
}

// The note under the plot, one sentence a line.
std::vector<std::string> note_lines(const ResultsTable& table,
                                    const TableGeometry& g, bool merged) {
  std::vector<std::string> lines;
  if (g.windowless > 0)
    lines.push_back(std::to_string(g.windowless) +
                    (g.windowless == 1 ? " row has" : " rows have") +
                    " a window of 0 or fewer columns and no place on the "
                    "plot.");
  if (g.not_finite > 0)
    lines.push_back(std::to_string(g.not_finite) +
                    (g.not_finite == 1 ? " row has" : " rows have") +
                    " a -log P\xC2\xB4 of nan or inf and no place on the "
                    "plot.");
  if (!table.faults.empty())
    lines.push_back(std::to_string(table.faults.size()) +
                    (table.faults.size() == 1
                         ? " line is not a well-formed row and was skipped."
                         : " lines are not well-formed rows and were "
                           "skipped."));
  if (merged)
    lines.push_back(
        "Rows of one verdict that fall on one pixel are drawn as one point; "
        "its tooltip counts them.");
  return lines;
}

bool merges(const ResultsTable& table) {
  // Counts rows without a place on the plot too, and exactly merge_above_rows rows are not yet
  // merged. table_geometry and table_svg both ask here, so the note matches the points.
  return table.rows.size() > static_cast<std::size_t>(merge_above_rows);
}

}  // namespace

int axis_pixel(long long value, long long low, long long high, int size) {
  long long span = high - low;
  // Adding half the divisor before flooring rounds to the nearest: 50 on 0 to 100 over 7 pixels is
  // 3.5 and gives (700 + 100) / 200 = 4. `high` must be above `low`, or the divisor is 0.
  return static_cast<int>(floor_to(2 * (value - low) * size + span, 2 * span) /
                          (2 * span));
}

int axis_pixel(const TableAxis& axis, long long value, int size) {
  if (!axis.logarithmic) return axis_pixel(value, axis.low, axis.high, size);
  // Both `value` and `low` must be positive for the logarithm; on 10 to 1000, a value of 100 has a
  // share of one half.
  double share = std::log(static_cast<double>(value) / axis.low) /
                 std::log(static_cast<double>(axis.high) / axis.low);
  return static_cast<int>(std::floor(share * size + 0.5));
}

int plot_pixel(const TableGeometry& g, const TableAxis& axis, long long value,
               int size) {
  return g.inset + axis_pixel(axis, value, size - 2 * g.inset);
}

TableGeometry table_geometry(const ResultsTable& table, bool log_length) {
  TableGeometry g{};
  g.left = plot_left;
  g.top = plot_top;
  g.width = plot_width;
  g.height = plot_height;
  g.inset = 6;
  g.strip_y = plot_top + plot_height + strip_offset;

  // The data's range: rows with a window and a finite value.
  long long min_length = 0, max_length = 0, low = 0, high = 0;
  for (const ResultsRow& row : table.rows) {
    if (!placed(row)) continue;
    min_length = min_length == 0 ? row.length
                                 : std::min<long long>(min_length, row.length);
    max_length = std::max<long long>(max_length, row.length);
    long long y = hundredths(row.log_p);
    // Strip rows widen the length range above but not this one: their -1000000 would press all
    // other points into a thin band at the top.
    if (y == none_shared_hundredths) continue;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  // With no row to place, a length of 1 keeps the axes from having an empty span.
  if (max_length == 0) min_length = max_length = 1;
  g.x_axis = log_length ? log_axis(min_length, max_length)
                        : linear_axis(0, max_length, 1);
  // The line's far end is inside the plot, so it is drawn whole.
  high = std::max(high,
                  ceil_to(threshold_ten_thousandths(g.x_axis.high), 100) / 100);
  // For a length of 333 the threshold is 313772, rounded up to 3138 hundredths, so the line does
  // not end above the axis. This also keeps the y span from being 0.
  g.y_axis = linear_axis(low, high, 100);

  const int bottom = g.top + g.height;
  auto threshold_pixel = [&](long long ten_thousandths) {
    return bottom - g.inset -
           axis_pixel(ten_thousandths, g.y_axis.low * 100, g.y_axis.high * 100,
                      g.height - 2 * g.inset);
  };
  if (!log_length) {
    g.threshold_x = {g.left + g.inset, g.left + g.width - g.inset};
    g.threshold_y = {threshold_pixel(threshold_ten_thousandths(g.x_axis.low)),
                     threshold_pixel(threshold_ten_thousandths(g.x_axis.high))};
  } else {
    // A curve on this axis: the threshold at the length under each point.
    const double ratio = std::log(static_cast<double>(g.x_axis.high) /
                                  static_cast<double>(g.x_axis.low));
    const int span = g.width - 2 * g.inset;
    for (int px = 0;; px = std::min(px + 4, span)) {
      // Undoes the logarithmic placing: from 10 to 1000, the middle pixel stands for a length of
      // 100.
      double length = g.x_axis.low * std::exp(ratio * px / span);
      double hundredths = 4.84 * length + 1526.0;
      double share = (hundredths - g.y_axis.low) /
                     static_cast<double>(g.y_axis.high - g.y_axis.low);
      g.threshold_x.push_back(g.left + g.inset + px);
      g.threshold_y.push_back(
          bottom - g.inset -
          static_cast<int>(std::floor(share * (g.height - 2 * g.inset) + 0.5)));
      if (px == span) break;
    }
  }

  const bool merge = merges(table);
  g.points.reserve(merge ? 0 : table.rows.size());
  std::vector<TablePoint> points;
  for (Verdict v : drawing_order) {
    points.clear();
    for (int i = 0; i < static_cast<int>(table.rows.size()); ++i) {
      const ResultsRow& row = table.rows[i];
      if (row.verdict != v || !placed(row)) continue;
      int x = g.left + plot_pixel(g, g.x_axis, row.length, g.width);
      int y;
      if (hundredths(row.log_p) == none_shared_hundredths) {
        y = g.strip_y;
        ++g.strip_count;
      } else {
        y = bottom - plot_pixel(g, g.y_axis, hundredths(row.log_p), g.height);
      }
      points.push_back({i, x, y, 1});
      // Counted before merging, so the legend gives rows, not points; strip rows count here as
      // well.
      ++g.verdict_counts[static_cast<int>(v)];
    }
    if (merge) {
      // One point per pixel, named by its first row, in table order.
      std::sort(points.begin(), points.end(),
                [](const TablePoint& a, const TablePoint& b) {
                  // Points on one pixel become neighbours, lowest row first, so comparing with the
                  // last kept point is enough. Rows 4 and 9 on one pixel leave row 4 with a count
                  // of 2.
                  return std::tie(a.y, a.x, a.row) < std::tie(b.y, b.x, b.row);
                });
      std::size_t kept = 0;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (kept > 0 && points[kept - 1].x == points[i].x &&
            points[kept - 1].y == points[i].y) {
          ++points[kept - 1].count;
        } else {
          points[kept++] = points[i];
        }
      }
      points.resize(kept);
      std::sort(points.begin(), points.end(),
                [](const TablePoint& a, const TablePoint& b) {
                  return a.row < b.row;
                });
    }
    g.points.insert(g.points.end(), points.begin(), points.end());
  }
  for (const ResultsRow& row : table.rows) {
    // A row with no window counts only as windowless, even if its value is nan, so no row is
    // counted twice.
    g.windowless += row.length <= 0;
    g.not_finite += row.length > 0 && !std::isfinite(row.log_p);
  }
  int widest = 0;
  // Has to follow the loop over the points, as the counts are part of the text and so of its
  // width.
  for (const std::string& line : legend_lines(g))
    widest = std::max(widest, text_width(line, legend_font));
  g.legend_width = 24 + 18 + widest + 16;
  return g;
}

std::string table_svg(const ResultsTable& table, const TableGeometry& g,
                      std::string_view name) {
  const std::vector<std::string> notes = note_lines(table, g, merges(table));
  const int width = g.left + g.width + g.legend_width;
  // The first note has its room in picture_height; three notes add 2 * 18 = 36. The cast comes
  // before the subtraction, since an unsigned 0 - 1 would wrap round.
  const int height =
      picture_height +
      note_line * std::max(0, static_cast<int>(notes.size()) - 1);
  std::string out;
  out.reserve(8192 + g.points.size() * 200);
  open_svg(out, width, height);

  std::string rows = " (";
  put(rows, static_cast<int>(table.rows.size()), " rows)");
  const char heading[] = "hcapair results: ";
  std::string_view shown = fitting_text(
      name, 16, width - 32 - text_width(heading, 16) - text_width(rows, 16));
  put(out, "<text x=\"16\" y=\"28\" font-size=\"16\">", heading);
  append_xml_text(out, shown);
  if (shown.size() < name.size()) {
    // Shortened: the whole path shows as the text's tooltip.
    out += "\xE2\x80\xA6<title>";
    append_xml_text(out, name);
    out += "</title>";
  }
  put(out, rows, "</text>\n");
  put_axes(out, g);
  out += "<path d=\"";
  for (std::size_t i = 0; i < g.threshold_x.size(); ++i)
    put(out, i == 0 ? "M" : "L", g.threshold_x[i], " ", g.threshold_y[i]);
  out += "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\"/>\n";

  std::size_t next = 0;
  // `next` runs on from one verdict to the next and is not reset. This works because g.points is
  // grouped in drawing_order; a group out of place would be left undrawn.
  for (Verdict v : drawing_order) {
    put(out, "<g fill=\"", verdict_colour(v), "\" fill-opacity=\"0.7\">\n");
    for (;
         next < g.points.size() && table.rows[g.points[next].row].verdict == v;
         ++next) {
      const TablePoint& p = g.points[next];
      put(out, "<circle cx=\"", p.x, "\" cy=\"", p.y, "\" r=\"", point_radius,
          "\">");
      put_point_title(out, table.rows[p.row], p.count);
      out += "</circle>\n";
    }
    out += "</g>\n";
  }
  put_legend(out, g);

  for (std::size_t i = 0; i < notes.size(); ++i)
    put(out, "<text", i == 0 ? " id=\"note\"" : "", " x=\"", g.left, "\" y=\"",
        picture_height - 16 + note_line * static_cast<int>(i),
        "\" font-size=\"13\">", i == 0 ? "Note: " : "", notes[i], "</text>\n");
  close_svg(out);
  return out;
}

}  // namespace hcapair
