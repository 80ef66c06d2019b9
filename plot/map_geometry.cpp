#include "plot/map_geometry.h"

#include <algorithm>

#include "plot/text.h"

namespace hcapair {

MapData map_data(const std::vector<std::string>& rows, double fraction) {
  MapData data;
  std::vector<SequenceClusters> clusters;
  clusters.reserve(rows.size());
  for (const std::string& row : rows) {
    data.columns = std::max(data.columns, static_cast<int>(row.size()));
    clusters.push_back(
        sequence_clusters(row.data(), static_cast<int>(row.size())));
  }
  std::vector<const SequenceClusters*> pointers;
  for (const SequenceClusters& own : clusters) pointers.push_back(&own);
  data.conserved = conserved_clusters(pointers, fraction);
  for (std::size_t s = 0; s < rows.size(); ++s) {
    MapStrip strip;
    const std::string& row = rows[s];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c] == '-') continue;
      const int column = static_cast<int>(c);
      if (!strip.residues.empty() && strip.residues.back().last == column - 1)
        strip.residues.back().last = column;
      else
        strip.residues.push_back({column, column});
    }
    const std::vector<Cluster>& own = clusters[s].clusters;
    for (std::size_t c = 0; c < own.size(); ++c)
      strip.bars.push_back({own[c].first_column, own[c].last_column,
                            data.conserved.group[s][c]});
    data.strips.push_back(std::move(strip));
  }
  return data;
}

MapLayout map_layout(const MapData& data, const std::vector<std::string>& names,
                     int widest_line) {
  MapLayout g;
  g.n = static_cast<int>(data.strips.size());
  const int columns = std::max(data.columns, 1);
  g.columns_per_pixel = (columns + widest_strips - 1) / widest_strips;
  g.pixels = (columns + g.columns_per_pixel - 1) / g.columns_per_pixel;
  g.column_pixels = std::clamp(widest_strips / g.pixels, 1, most_column_pixels);
  long shapes = 0;
  for (const MapStrip& strip : data.strips)
    shapes += static_cast<long>(strip.residues.size() + strip.bars.size());
  g.image = shapes > most_shaped_marks;
  for (const std::string& name : names) {
    std::string_view shown = fitting_text(name, name_font, widest_name);
    int width = text_width(shown, name_font);
    if (shown.size() < name.size())
      width += text_width("\xE2\x80\xA6", name_font);
    g.label_width = std::max(g.label_width, width);
  }
  g.mark_left = map_margin + g.label_width + 6;
  g.left = g.mark_left + strip_height + 6;
  g.top = map_header;
  // Numbered ticks at least 40 pixels apart: 10, 20, 50, 100, 200, ...
  static const int steps[] = {1, 2, 5};
  for (int scale = 10;; scale *= 10) {
    bool found = false;
    for (int step : steps)
      if (static_cast<long>(step) * scale * g.column_pixels >=
          40L * g.columns_per_pixel) {
        g.ruler_step = step * scale;
        found = true;
        break;
      }
    if (found) break;
  }
  g.width =
      std::max(g.left + g.pixels * g.column_pixels, widest_line) + map_margin;
  g.height = g.top + g.n * strip_pitch + map_margin;
  return g;
}

std::vector<int> map_pixels(const MapStrip& strip, const MapLayout& g) {
  std::vector<int> pixels(static_cast<std::size_t>(g.pixels), map_none);
  auto paint = [&](int first, int last, int value) {
    for (int p = first / g.columns_per_pixel; p <= last / g.columns_per_pixel;
         ++p)
      pixels[static_cast<std::size_t>(p)] =
          std::max(pixels[static_cast<std::size_t>(p)], value);
  };
  for (const ColumnRun& run : strip.residues)
    paint(run.first, run.last, map_residue);
  for (const MapBar& bar : strip.bars)
    paint(bar.first_column, bar.last_column,
          bar.group < 0 ? map_cluster : map_group + bar.group);
  return pixels;
}

}  // namespace hcapair
