// The map picture of a multiple alignment from its bytes: the file read
// whole, its sequences chosen, each judged against the reference as
// hcabatch judges that pair (family/rows.h, as for the family picture), and
// one strip per sequence drawn. hcaplot map and the page both draw it here;
// opening the file and writing what comes out are theirs.
#pragma once

#include <string>
#include <vector>

#include "alignment/byte_source.h"
#include "family/note.h"
#include "family/rows.h"

namespace hcapair {

// Sequences a map draws at most: each strip is strip_pitch pixels, and all
// of them stay within the 32,767 pixels renderers accept.
constexpr long most_map_sequences = 2500;

struct MapOptions {
  FamilyChoice choice;    // the file, its reading, the rows drawn
  double fraction = 0.5;  // --conserved, in (0, 1]
};

struct MapPicture {
  // 0 when drawn; 1 when the file gives no map (too_many set when it holds
  // more sequences than most_map_sequences).
  int status = 0;
  std::string svg;                // the picture; empty unless status is 0
  std::vector<FamilyNote> notes;  // warnings, then the reason for a status
                                  // that is not 0, in the order to write them
  long too_many = 0;              // sequences chosen (or in the file) past
                                  // most_map_sequences; 0 when that is not why
  int sequences = 0;              // strips drawn
};

// "3000 sequences; a map draws at most 2500": the words every front end
// opens with for more sequences than a map draws.
std::string too_many_strips_text(long sequences);

// Reads the alignment from `raw` (stored bytes: gzip is inflated here;
// `text_mode` as the file was opened) and draws its map.
MapPicture draw_map(ByteSource raw, bool text_mode, const MapOptions& options);

}  // namespace hcapair
