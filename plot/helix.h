// The hydrophobic cluster plot of one aligned sequence, as numbers: where each
// residue sits on the unrolled helix, which hydrophobic residues form clusters
// and which lines join them. Nothing here draws; pair_svg.h turns it into SVG.
//
// The helix turns 100 degrees per residue, so residue r sits at 100r mod 360
// degrees: one of 18 levels 20 degrees apart, level 5r mod 18. The band is
// drawn twice, copy 0 at levels 0..17 and copy 1 at 18..35, so that residues
// the cut of the cylinder would separate also appear side by side.
#pragma once

#include <vector>

namespace hcapair {

constexpr int turn_levels = 18;               // one turn, 20 degrees a level
constexpr int band_levels = 2 * turn_levels;  // the doubled band

// Level 0..17 of residue number `number` (0-based, gaps not counted).
inline int helix_level(int number) { return number * 5 % turn_levels; }

// How a residue is drawn.
enum class ResidueSymbol {
  letter,       // any residue without a symbol of its own: its letter
  hydrophobic,  // V I L F M Y W: its letter on its cluster's fill
  proline,      // P: filled star
  glycine,      // G: filled diamond
  threonine,    // T: empty square
  serine,       // S: square with a dot in it
};

ResidueSymbol residue_symbol(char letter);

struct HelixResidue {
  int column;            // alignment column, 0-based
  char letter;           // 'A'..'Z'
  ResidueSymbol symbol;  // how it is drawn
  int cluster;  // index of its cluster for a hydrophobic residue, else -1
};

// A line between two residues of one sequence, as drawn on the doubled band.
// It joins copy 0 of `from` with the copy of `to` that lies closest to it.
// With shift 0 the line is drawn in both copies; otherwise once, crossing from
// one copy into the other.
struct HelixLink {
  int from;   // residue number of the earlier residue
  int to;     // residue number of the later residue, from < to
  int shift;  // -1, 0 or +1: copy of `to` minus copy of `from`
};

// One drawn line: residue numbers and levels on the doubled band (0..35).
struct HelixSegment {
  int from, to;
  int from_level, to_level;
};

struct HelixPlot {
  // Residue number r is residues[r]; gaps have no entry.
  std::vector<HelixResidue> residues;
  // Neighbour links between hydrophobic residues (numbers 1, 3 or 4 apart,
  // no proline between), ordered by `from`, then `to`.
  std::vector<HelixLink> links;
  // Hydrophobic residues r and r+2 in different clusters with neither a
  // hydrophobic residue nor a proline between: not neighbours, drawn joined
  // by a thin zigzag instead of one outline.
  std::vector<HelixLink> zigzags;
  // Clusters numbered 0.. in the order of their first residue; a lone
  // hydrophobic residue is a cluster of its own.
  int cluster_count = 0;
};

// The plot of the stored characters `sequence[0..length)`: capital letters
// and '-' gaps, as an alignment record holds them.
HelixPlot helix_plot(const char* sequence, int length);

// A residue as placed on the doubled band.
struct HelixMark {
  int residue;  // residue number
  int column;   // alignment column
  int level;    // 0..35: helix_level in copy 0, 18 more in copy 1
};

// Every residue placed twice, one turn apart: copy 0 and copy 1 of residue 0,
// then of residue 1, and so on.
std::vector<HelixMark> helix_marks(const HelixPlot& plot);

// The one or two lines that draw `link`.
int link_segments(const HelixLink& link, HelixSegment out[2]);

// Three residues whose drawn lines join them pairwise: the cluster's fill
// covers the triangle between them, so a cluster is drawn without holes.
struct HelixTriangle {
  int residue[3];  // residue numbers, ascending
  int level[3];    // their levels on the doubled band, 0..35
};

// Every such triangle, ordered by its first residue.
std::vector<HelixTriangle> helix_triangles(const HelixPlot& plot);

}  // namespace hcapair
