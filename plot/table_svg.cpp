/*
 * Writes a finished TableGeometry as SVG text: title, axes, threshold line, points, labels, legend
 * and notes. That order is also their stacking, since SVG paints later elements over earlier ones.
 * The places come from the geometry; here only fixed offsets are added and the ends of label
 * leaders worked out. Names, verdicts and numbers for tooltips are read from the table through the
 * row indexes in the points and labels, so table and geometry must belong together and the rows
 * must keep their order in between.
 */
#include "plot/table_svg.h"

#include <algorithm>
#include <vector>

#include "plot/svg.h"
#include "plot/text.h"
#include "report/format.h"
#include "stats/significance.h"

namespace hcapair {

namespace {

// Below the plot area: the strip, the axis's title and the note's first line.
constexpr int below_plot = 124;
constexpr int note_line = 18;
constexpr int point_radius = 3;
constexpr int legend_font = 12;

}  // namespace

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

namespace {

// Must be the order in which g.points is grouped, since table_svg walks the points once along it;
// the legend reads it backwards.
const Verdict drawing_order[] = {
    Verdict::below_threshold, Verdict::too_many_gaps, Verdict::above_threshold};

// Hundredths as the table prints whole-number ticks: the step is at least 1.
void put_hundredths(std::string& out, long long value) {
  append_int(out, static_cast<long>(value / 100));
}

// Lines and labels go into separate strings during one pass over each axis, so that the grid is
// one path below the frame and the labels one group above it.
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
      "\" font-size=\"12\" text-anchor=\"end\" fill=\"#333\">");
  // The strip's label is made from the sentinel itself, so it follows a change of that value.
  put_hundredths(out, log_p_hundredths(no_shared_sentinel));
  put(out, "</text>\n", "<text x=\"", g.left + g.width / 2, "\" y=\"",
      g.strip_y + 36,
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

// A merged point shows the numbers of its first row; `count` says how many rows share the pixel.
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

void put_legend(std::string& out, const TableGeometry& g) {
  // Takes the lines by position: 0 to 2 the verdicts, 3 the threshold, 4 and 5 the strip. An order
  // or number changed in table_legend_lines has to be followed here.
  const std::vector<std::string> lines = table_legend_lines(g);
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

// Each label's name on a white halo, and a line to its point where it
// stands off it.
void put_labels(std::string& out, const ResultsTable& table,
                const TableGeometry& g) {
  if (g.labels.empty()) return;
  // Leaders form one path written before the names, so that a name's halo covers a line passing
  // under it. Clamping picks the end: for a box from 120 to 180 across and 40 to 56 down, a point
  // at 100, 50 is joined to 120, 50.
  std::string leaders;
  for (const TableLabel& l : g.labels) {
    if (!l.leader) continue;
    // To the box's nearest point.
    put(leaders, "M", l.point_x, " ", l.point_y, "L",
        std::clamp(l.point_x, l.x, l.x + l.width), " ",
        std::clamp(l.point_y, l.y, l.y + label_height));
  }
  put(out, "<g class=\"labels\" font-size=\"", label_font,
      "\" fill=\"#222\">\n");
  if (!leaders.empty())
    put(out, "<path d=\"", leaders, "\" stroke=\"#777\"/>\n");
  for (const TableLabel& l : g.labels) {
    std::string_view name = table.rows[l.row].file;
    // The box's corner is at its top, but SVG places text by its baseline, so the text starts 2
    // pixels in and 12 down.
    put(out, "<text x=\"", l.x + label_margin, "\" y=\"", l.y + label_baseline,
        "\" stroke=\"#fff\" stroke-width=\"2\" paint-order=\"stroke\">");
    append_xml_text(out, name.substr(0, l.shown));
    // `shown` is a number of bytes, so it compares directly with the name's size; a shortened name
    // gets an ellipsis and the full name as its tooltip.
    if (static_cast<std::size_t>(l.shown) < name.size()) {
      out += "\xE2\x80\xA6<title>";
      append_xml_text(out, name);
      out += "</title>";
    }
    out += "</text>\n";
  }
  out += "</g>\n";
}

// The note under the plot, one sentence a line.
std::vector<std::string> note_lines(const ResultsTable& table,
                                    const TableGeometry& g) {
  // Each kind of note appears only if it has something to report, so the result can be empty.
  // table_svg sizes the picture by the number of lines.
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
  if (g.unplaced_labels > 0)
    lines.push_back(std::to_string(g.unplaced_labels) +
                    (g.unplaced_labels == 1 ? " label" : " labels") +
                    " found no room on the plot and " +
                    (g.unplaced_labels == 1 ? "was" : "were") + " left out.");
  if (g.merged)
    lines.push_back(
        "Rows of one verdict that fall on one pixel are drawn as one point; "
        "its tooltip counts them.");
  return lines;
}

}  // namespace

std::string table_svg(const ResultsTable& table, const TableGeometry& g,
                      std::string_view name) {
  const std::vector<std::string> notes = note_lines(table, g);
  const int picture_height = g.top + g.height + below_plot;
  const int width = g.left + g.width + g.legend_width;
  // below_plot has room for one note, so only further ones add height: three notes add 36 pixels.
  // Casting the size to int first lets an empty list give -1, which max turns into 0.
  const int height =
      picture_height +
      note_line * std::max(0, static_cast<int>(notes.size()) - 1);
  std::string out;
  // A point's circle and tooltip are reckoned at 200 bytes to save regrowth; the string still
  // grows if they are longer.
  out.reserve(8192 + g.points.size() * 200);
  open_svg(out, width, height);

  std::string rows = " (";
  put(rows, static_cast<int>(table.rows.size()), " rows)");
  put_title_line(out, "hcapair results: ", name, rows, width);
  put_axes(out, g);
  out += "<path d=\"";
  for (std::size_t i = 0; i < g.threshold_x.size(); ++i)
    put(out, i == 0 ? "M" : "L", g.threshold_x[i], " ", g.threshold_y[i]);
  out += "\" fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2\"/>\n";

  // Runs on through all verdicts without a reset. Each inner loop stops at the first point of
  // another verdict, so points grouped in a different order would be left out.
  std::size_t next = 0;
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
  put_labels(out, table, g);
  put_legend(out, g);

  // The first note alone has the id and the lead-in; later ones stand 18 pixels lower each.
  for (std::size_t i = 0; i < notes.size(); ++i)
    put(out, "<text", i == 0 ? " id=\"note\"" : "", " x=\"", g.left, "\" y=\"",
        picture_height - 16 + note_line * static_cast<int>(i),
        "\" font-size=\"13\">", i == 0 ? "Note: " : "", notes[i], "</text>\n");
  close_svg(out);
  return out;
}

}  // namespace hcapair
