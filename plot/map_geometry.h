// The map picture as numbers: one thin strip per sequence in alignment
// register, the columns where it holds residues and each hydrophobic cluster
// as a bar over its columns, the conserved groups, and where everything goes
// in whole pixels, as shapes or as one image's pixels. map_svg.h only writes
// them out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/msa_geometry.h"

namespace hcapair {

// Above this many shapes (residue runs and bars of all strips together) the
// strips are one PNG image, one pixel row per strip, rather than shapes.
constexpr int most_shaped_marks = 20000;
// The strips' width in image pixels at most: past it a pixel covers
// several columns, so that the image stops growing with the columns.
constexpr int widest_strips = 1000;
// Pixels per column at most, for short alignments.
constexpr int most_column_pixels = 6;
// From one strip's top to the next; a strip is strip_height of it, the
// rest a gap. The names are drawn at name_font beside them.
constexpr int strip_pitch = 12;
constexpr int strip_height = 8;
constexpr int name_font = 10;
// Names wider than this are shortened with an ellipsis.
constexpr int widest_name = 160;

// A hydrophobic cluster as a bar.
struct MapBar {
  int first_column, last_column;  // 0-based, inclusive
  int group;                      // its conserved group, or -1 for none
};

struct MapStrip {
  std::vector<ColumnRun> residues;  // the runs of columns holding a residue
  std::vector<MapBar> bars;         // per cluster, in cluster order
};

struct MapData {
  int columns = 0;               // alignment columns, >= 1
  std::vector<MapStrip> strips;  // the reference's first
  ConservedClusters conserved;   // as the family picture finds them
};

// `rows`: the drawn sequences' letters as the judge takes them (capitals and
// '-'), the reference first, the longest at least 1 long. `fraction` as
// conserved_clusters takes it.
MapData map_data(const std::vector<std::string>& rows, double fraction);

// What a pixel of a strip shows, in rising order of rank: where its columns
// hold several things, the highest is drawn.
enum MapPixel {
  map_none = 0,     // no residue
  map_residue = 1,  // a residue outside every cluster
  map_cluster = 2,  // a cluster in no conserved group
  map_group = 3,    // a cluster of group g: map_group + g
};

struct MapLayout {
  int n = 0;                  // strips, >= 1
  int columns_per_pixel = 1;  // columns one pixel column covers, >= 1
  int column_pixels = 1;      // picture pixels per pixel column, 1 to
                              // most_column_pixels; 1 when columns_per_pixel
                              // is above 1
  int pixels = 0;             // pixel columns of a strip, <= widest_strips
  bool image = false;         // strips drawn as one PNG (most_shaped_marks)
  int label_width = 0;        // widest name shown, after shortening
  int mark_left = 0;          // where the verdict marks begin
  int left = 0, top = 0;      // the first strip's top left corner
  int ruler_step = 10;        // columns between numbered ticks
  int width = 0, height = 0;  // the whole picture
};

// The left edge of column `column` (0-based; `columns` gives the strips'
// right edge), in picture pixels.
inline int column_x(const MapLayout& g, int column) {
  return g.left + (column / g.columns_per_pixel) * g.column_pixels;
}
// The right edge of column `column`: the left edge of the next pixel column.
inline int column_end_x(const MapLayout& g, int column) {
  return g.left + (column / g.columns_per_pixel + 1) * g.column_pixels;
}
// The top of strip `s` (0-based).
inline int strip_top(const MapLayout& g, int s) {
  return g.top + s * strip_pitch;
}

// The blank border around the picture, and the left edge of the key and the
// names.
constexpr int map_margin = 16;

// The pixel rows above the first strip: the title's lines, the key and the
// ruler.
constexpr int map_header = 140;

// The layout of `data` with `names` beside its strips; the picture is wide
// enough for `widest_line`, the widest line of text above the strips, in
// pixels.
MapLayout map_layout(const MapData& data, const std::vector<std::string>& names,
                     int widest_line);

// Strip `strip`'s pixels, layout.pixels of them, each a MapPixel.
std::vector<int> map_pixels(const MapStrip& strip, const MapLayout& layout);

}  // namespace hcapair
