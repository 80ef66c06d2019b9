// The map picture as SVG text: a title naming the file, the reference and
// the conserved rule, the key, a column ruler, then one strip per sequence
// (residues light, each cluster a bar, as shapes or one embedded PNG past
// most_shaped_marks), each beside its name and its verdict's mark, with the
// conserved groups' columns shaded behind all the strips. Pixel places come
// from map_geometry.h.
#pragma once

#include <string>
#include <vector>

#include "plot/map_geometry.h"
#include "plot/msa_svg.h"

namespace hcapair {

// The heading of the map's title line, before the file's path.
constexpr const char* map_title_heading = "Family map: ";

// `labels` has one entry per strip, in strip order, the reference's first;
// `title` as the family picture takes it.
std::string map_svg(const MapData& data, const std::vector<FamilyLabel>& labels,
                    const FamilyTitle& title);

}  // namespace hcapair
