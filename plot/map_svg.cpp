#include "plot/map_svg.h"

#include <algorithm>
#include <cmath>

#include "plot/helix_svg.h"
#include "plot/png.h"
#include "plot/svg.h"
#include "plot/table_svg.h"
#include "plot/text.h"

namespace hcapair {

namespace {

const char separator[] = " \xC2\xB7 ";
const char residue_fill[] = "#dcdcdc";
const char cluster_fill[] = "#5f5f5f";
const char not_judged_fill[] = "#fff";
const char not_judged_stroke[] = "#777";

PngColour colour_of(const char* hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  auto byte = [&](int at) {
    return static_cast<unsigned char>(nibble(hex[at]) * 16 +
                                      nibble(hex[at + 1]));
  };
  return {byte(1), byte(3), byte(5)};
}

// A conserved group's bars: its fill darkened, to stand out on its own
// shading.
PngColour group_bar(int group) {
  PngColour c = colour_of(conserved_group_fill(group));
  auto dark = [](unsigned char v) {
    return static_cast<unsigned char>(v * 7 / 10);
  };
  return {dark(c.red), dark(c.green), dark(c.blue)};
}

void put_colour(std::string& out, PngColour c) {
  static const char hex[] = "0123456789abcdef";
  out += '#';
  for (unsigned char v : {c.red, c.green, c.blue}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
}

// The image's palette: a pixel's MapPixel, groups taking the fills in turn;
// map_none transparent.
std::vector<PngColour> map_palette() {
  std::vector<PngColour> palette = {
      {255, 255, 255}, colour_of(residue_fill), colour_of(cluster_fill)};
  for (int g = 0; g < conserved_group_fills; ++g)
    palette.push_back(group_bar(g));
  return palette;
}

int palette_index(int pixel) {
  return pixel < map_group
             ? pixel
             : map_group + (pixel - map_group) % conserved_group_fills;
}

int sequences_needed(double fraction, int sequences) {
  return static_cast<int>(std::ceil(fraction * sequences - 1e-9));
}

// The lines under the title: the figures, and the conserved rule.
std::string figures_line(const MapData& data, const FamilyLabel& reference,
                         const FamilyTitle& title) {
  const int drawn = static_cast<int>(data.strips.size());
  return std::to_string(data.columns) + " columns" + separator + "reference " +
         reference.id + separator +
         "conserved: a reference cluster answered in at least " +
         std::to_string(sequences_needed(title.fraction, drawn)) + " of " +
         std::to_string(drawn) + " sequences" + separator +
         std::to_string(data.conserved.spans.size()) +
         (data.conserved.spans.size() == 1 ? " group" : " groups");
}

const char* mark_attribute(const FamilyLabel& label) {
  if (label.reference) return "reference";
  if (!label.judged) return "not-judged";
  switch (label.verdict) {
    case Verdict::above_threshold:
      return "above";
    case Verdict::too_many_gaps:
      return "gaps";
    case Verdict::below_threshold:
      break;
  }
  return "below";
}

void put_mark(std::string& out, const FamilyLabel& label, int x, int y) {
  put(out, "<rect x=\"", x, "\" y=\"", y, "\" width=\"", strip_height,
      "\" height=\"", strip_height, "\" data-verdict=\"", mark_attribute(label),
      "\" fill=\"");
  if (label.reference)
    out += "#000\"/>";
  else if (label.judged)
    put(out, verdict_colour(label.verdict), "\"/>");
  else
    put(out, not_judged_fill, "\" stroke=\"", not_judged_stroke,
        "\"/><path d=\"M", x, " ", y, "l", strip_height, " ", strip_height, "M",
        x + strip_height, " ", y, "l-", strip_height, " ", strip_height,
        "\" stroke=\"", not_judged_stroke, "\"/>");
}

// The key's line of marks and its line of bars; returns its widest line's
// right end.
int put_key(std::string& out, bool write) {
  int right = 0;
  auto item = [&](int& x, int y, const std::string& swatch, const char* text) {
    if (write) {
      put(out, swatch, "<text x=\"", x + 12, "\" y=\"", y + 8, "\">", text,
          "</text>");
    }
    x += 12 + text_width(text, 11) + 14;
    right = std::max(right, x);
  };
  if (write) out += "<g class=\"key\" font-size=\"11\" fill=\"#333\">\n";
  int x = map_margin;
  const int marks_y = 62;
  FamilyLabel label;
  std::string swatch;
  label.reference = true;
  if (write) put_mark(swatch, label, x, marks_y);
  item(x, marks_y, swatch, "reference");
  label.reference = false;
  label.judged = true;
  for (Verdict v : {Verdict::above_threshold, Verdict::too_many_gaps,
                    Verdict::below_threshold}) {
    label.verdict = v;
    swatch.clear();
    if (write) put_mark(swatch, label, x, marks_y);
    item(x, marks_y, swatch, verdict_text(v));
  }
  label.judged = false;
  swatch.clear();
  if (write) put_mark(swatch, label, x, marks_y);
  item(x, marks_y, swatch, "not judged");
  if (write) out += "\n";

  x = map_margin;
  const int bars_y = 82;
  auto bar = [&](const std::string& fill, const char* opacity) {
    std::string s;
    put(s, "<rect x=\"", x, "\" y=\"", bars_y, "\" width=\"", 8, "\" height=\"",
        strip_height, "\" fill=\"", fill, "\"", opacity, "/>");
    return s;
  };
  std::string group;
  put_colour(group, group_bar(0));
  item(x, bars_y, bar(group, ""), "cluster of a conserved group");
  item(x, bars_y, bar(cluster_fill, ""), "other cluster");
  item(x, bars_y, bar(residue_fill, ""), "residues");
  item(x, bars_y, bar(conserved_group_fill(0), " fill-opacity=\"0.35\""),
       "a group's columns");
  if (write) out += "\n</g>\n";
  return right;
}

void put_ruler(std::string& out, const MapData& data, const MapLayout& g) {
  const int line = g.top - 8;
  std::string ticks, numbers;
  put(ticks, "M", g.left, " ", line, "H",
      column_x(g, data.columns - 1) + g.column_pixels);
  for (int column = g.ruler_step; column <= data.columns;
       column += g.ruler_step) {
    int x = (column_x(g, column - 1) + column_end_x(g, column - 1)) / 2;
    put(ticks, "M", x, " ", line - 4, "v8");
    put(numbers, "<text x=\"", x, "\" y=\"", line - 8, "\">", column,
        "</text>");
  }
  put(out, "<path class=\"ruler\" d=\"", ticks, "\" stroke=\"#666\"/>\n",
      "<g font-size=\"10\" text-anchor=\"middle\" fill=\"#333\">", numbers,
      "</g>\n");
}

void put_groups(std::string& out, const MapData& data, const MapLayout& g) {
  const int height = g.n * strip_pitch;
  for (std::size_t i = 0; i < data.conserved.spans.size(); ++i) {
    const ColumnRun& span = data.conserved.spans[i];
    const int x = column_x(g, span.first);
    put(out, "<rect class=\"group\" data-group=\"", static_cast<int>(i) + 1,
        "\" x=\"", x, "\" y=\"", g.top - 4, "\" width=\"",
        column_end_x(g, span.last) - x, "\" height=\"", height + 4,
        "\" fill=\"", conserved_group_fill(static_cast<int>(i)),
        "\" fill-opacity=\"0.35\"><title>group ", static_cast<int>(i) + 1,
        ": columns ", span.first + 1, "\xE2\x80\x93", span.last + 1,
        "</title></rect>\n");
  }
}

void put_strip_shapes(std::string& out, const MapData& data,
                      const MapLayout& g) {
  out += "<g class=\"strips\" shape-rendering=\"crispEdges\">\n";
  for (int s = 0; s < g.n; ++s) {
    const MapStrip& strip = data.strips[static_cast<std::size_t>(s)];
    const int y = strip_top(g, s);
    put(out, "<g data-row=\"", s + 1, "\"><path d=\"");
    for (const ColumnRun& run : strip.residues) {
      const int x = column_x(g, run.first);
      put(out, "M", x, " ", y, "h", column_end_x(g, run.last) - x, "v",
          strip_height, "H", x, "z");
    }
    put(out, "\" fill=\"", residue_fill, "\"/>");
    for (const MapBar& bar : strip.bars) {
      const int x = column_x(g, bar.first_column);
      put(out, "<rect x=\"", x, "\" y=\"", y, "\" width=\"",
          column_end_x(g, bar.last_column) - x, "\" height=\"", strip_height,
          "\" data-columns=\"", bar.first_column + 1, "-", bar.last_column + 1,
          "\"");
      if (bar.group >= 0) {
        put(out, " data-group=\"", bar.group + 1, "\" fill=\"");
        put_colour(out, group_bar(bar.group));
      } else {
        put(out, " fill=\"", cluster_fill);
      }
      out += "\"/>";
    }
    out += "</g>\n";
  }
  out += "</g>\n";
}

// The strips as one image at the picture's own pixels, so that no renderer
// smooths them; packed, its repeated rows and runs cost next to nothing.
// The gaps between strips are transparent: the groups' shading shows there.
void put_strip_image(std::string& out, const MapData& data,
                     const MapLayout& g) {
  IndexedImage image;
  image.width = g.pixels * g.column_pixels;
  image.height = g.n * strip_pitch;
  image.palette = map_palette();
  image.transparent = map_none;
  const std::size_t width = static_cast<std::size_t>(image.width);
  image.pixels.reserve(width * static_cast<std::size_t>(image.height));
  std::vector<unsigned char> row(width);
  for (const MapStrip& strip : data.strips) {
    std::size_t x = 0;
    for (int pixel : map_pixels(strip, g))
      for (int k = 0; k < g.column_pixels; ++k)
        row[x++] = static_cast<unsigned char>(palette_index(pixel));
    for (int y = 0; y < strip_height; ++y)
      image.pixels.insert(image.pixels.end(), row.begin(), row.end());
    image.pixels.resize(
        image.pixels.size() + width * (strip_pitch - strip_height), map_none);
  }
  put(out, "<image class=\"strips\" x=\"", g.left, "\" y=\"", g.top,
      "\" width=\"", image.width, "\" height=\"", image.height,
      "\" xlink:href=\"data:image/png;base64,");
  out += base64(packed_png_bytes(image));
  out += "\"/>\n";
}

std::string label_text(const FamilyLabel& label) {
  std::string said = label.reference ? std::string("reference")
                     : label.judged  ? verdict_text(label.verdict) +
                                          std::string(separator) + label.figures
                                    : label.figures;
  return label.id + separator + said;
}

void put_rows(std::string& out, const std::vector<FamilyLabel>& labels,
              const MapLayout& g) {
  std::string names;
  out += "<g class=\"marks\">\n";
  for (int s = 0; s < g.n; ++s) {
    const FamilyLabel& label = labels[static_cast<std::size_t>(s)];
    const int y = strip_top(g, s);
    put_mark(out, label, g.mark_left, y);
    out += '\n';
    put(names, "<text x=\"", map_margin, "\" y=\"", y + strip_height, "\">");
    std::string_view shown = fitting_text(label.id, name_font, widest_name);
    append_xml_text(names, shown);
    if (shown.size() < label.id.size()) names += "\xE2\x80\xA6";
    names += "<title>";
    append_xml_text(names, label_text(label));
    names += "</title></text>\n";
  }
  put(out, "</g>\n<g class=\"labels\" font-size=\"", name_font,
      "\" fill=\"#222\">\n", names, "</g>\n");
}

}  // namespace

std::string map_svg(const MapData& data, const std::vector<FamilyLabel>& labels,
                    const FamilyTitle& title) {
  const std::string tail = " (" + std::to_string(data.strips.size()) + " of " +
                           std::to_string(title.sequences_read) + " sequences)";
  const std::string figures = figures_line(data, labels.front(), title);
  std::string unused;
  const int widest =
      std::max({put_key(unused, false), map_margin + text_width(figures, 12),
                std::min(map_margin + text_width(map_title_heading, 16) +
                             text_width(title.path, 16) + text_width(tail, 16),
                         800)});
  std::vector<std::string> names;
  for (const FamilyLabel& label : labels) names.push_back(label.id);
  const MapLayout g = map_layout(data, names, widest);

  std::string out;
  out.reserve(8192 + data.strips.size() * 200);
  open_svg(out, g.width, g.height);
  put_title_line(out, map_title_heading, title.path, tail, g.width);
  put(out, "<text x=\"", map_margin,
      "\" y=\"48\" font-size=\"12\" fill=\"#333\">");
  append_fitting_text(out, figures, 12, g.width - 2 * map_margin);
  out += "</text>\n";
  put_key(out, true);
  put_groups(out, data, g);
  put_ruler(out, data, g);
  if (g.image)
    put_strip_image(out, data, g);
  else
    put_strip_shapes(out, data, g);
  put_rows(out, labels, g);
  close_svg(out);
  return out;
}

}  // namespace hcapair
