// The matrix picture as SVG text: the cells (shapes with tooltips, or one
// embedded PNG past most_shaped_cells sequences), the names, the tree when
// there is one, and the legend with its scale and marks.
#pragma once

#include <string>
#include <string_view>

#include "plot/matrix_geometry.h"

namespace hcapair {

// The title: the heading, the alignment's path, the count.
constexpr const char* matrix_title_heading = "hcapair pairs: ";
inline std::string matrix_title_count(int n) {
  return " (" + std::to_string(n) + " sequences)";
}

// `name` is the alignment's path, for the title; `tree` is null when the
// rows keep the file's order.
std::string matrix_svg(const PairMatrix& matrix, const MatrixLayout& layout,
                       const Dendrogram* tree, std::string_view name);

}  // namespace hcapair
