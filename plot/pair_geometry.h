// The pair picture as numbers: both sequences' helix plots on one column axis,
// the common window, the window columns hydrophobic in both, and the blocks
// that long alignments wrap into. Owns no pixels: pair_svg.h places these.
#pragma once

#include <vector>

#include "judge/judge.h"
#include "plot/helix.h"

namespace hcapair {

// Columns per block unless the command line asks otherwise.
constexpr int default_block_width = 100;

struct PairGeometry {
  HelixPlot plots[2];   // first record (drawn above), second (below)
  int columns;          // alignment columns: the longer stored length, >= 1
  CommonWindow window;  // as the judge found it; length <= 0 means none
  // Window columns where both records hold a hydrophobic residue, ascending;
  // as many as the judge's shared_hydrophobic.
  std::vector<int> common_columns;
  int block_width;  // columns per block, >= 1
  int blocks;       // blocks the columns wrap into, >= 1
};

// `judgement` must not have stopped; `block_width` must be at least 1.
PairGeometry pair_geometry(const Judgement& judgement, int block_width);

}  // namespace hcapair
