// The pair picture as SVG text: a title with both header lines and the
// judge's figures, then block after block of the first sequence's doubled
// helix band above the second's on one column axis, with the common window
// shaded and its shared hydrophobic columns marked, and a key to the symbols.
// Pixel places are derived here from pair_geometry.h; nothing is computed
// twice.
#pragma once

#include <string>

#include "judge/judge.h"
#include "plot/pair_geometry.h"

namespace hcapair {

// The title's figures: window length, common hydrophobic count, HCA score,
// -log P´, threshold and verdict, each printed as the results row prints it.
// As UTF-8, ready for the picture.
std::string pair_figures(const Judgement& judgement);

// The whole SVG document; `judgement` must not have stopped and `geometry`
// must be its pair_geometry.
std::string pair_svg(const Judgement& judgement, const PairGeometry& geometry);

}  // namespace hcapair
