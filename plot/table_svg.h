// The table picture as SVG text: the title with the table's name and row
// count, the axes and the strip, the threshold line, the points coloured by
// verdict with each row's figures as a tooltip, the labels, the legend and a
// note on rows that have no place. Pixel places come from table_geometry.h;
// nothing is computed twice.
#pragma once

#include <string>
#include <string_view>

#include "plot/table_geometry.h"
#include "report/results_reader.h"

namespace hcapair {

// A verdict's colour in every picture that colours verdicts.
const char* verdict_colour(Verdict verdict);

// The whole SVG document for `geometry`, the table_geometry of `table`;
// `name`, the table's path, goes into the title.
std::string table_svg(const ResultsTable& table, const TableGeometry& geometry,
                      std::string_view name);

}  // namespace hcapair
