// The family picture as SVG text: a title naming the file, the reference and
// the conserved rule, then block after block of every sequence's helix net
// stacked in alignment register, each band under a label with the
// sequence's verdict against the reference, the conserved groups' columns
// shaded behind all the rows, and the key. Pixel places are derived here
// from msa_geometry.h.
#pragma once

#include <string>
#include <vector>

#include "plot/msa_geometry.h"
#include "plot/pair_svg.h"
#include "stats/significance.h"

namespace hcapair {

// What a band's label says beside the sequence's id.
struct FamilyLabel {
  std::string id;  // the sequence's id, as read
  // The reference's label says so; any other gives its pair's verdict and
  // -log P´ as the results row prints it, or why the pair was not judged.
  bool reference = false;
  bool judged = false;  // the pair with the reference was judged
  Verdict verdict = Verdict::below_threshold;  // when judged
  std::string figures;  // "-log P´ 12.34" when judged, else the reason
};

struct FamilyTitle {
  std::string path;         // the file, as given
  long sequences_read = 0;  // rows of the file's alignment, >= drawn
  double fraction = 0.5;    // --conserved, in (0, 1]
};

// The size of family_svg's picture.
PictureSize family_picture_size(const FamilyGeometry& geometry);

// The whole SVG document; `labels` has one entry per band, in band order.
std::string family_svg(const FamilyGeometry& geometry,
                       const std::vector<FamilyLabel>& labels,
                       const FamilyTitle& title);

}  // namespace hcapair
