// The family picture of a multiple alignment from its bytes: the file read
// whole, its sequences chosen, each judged against the reference as
// hcabatch judges that pair, and the picture made of them. hcaplot msa and
// the page both draw it here; opening the file and writing what comes out
// are theirs.
#pragma once

#include <string>
#include <vector>

#include "alignment/byte_source.h"
#include "family/note.h"
#include "pairs/pairs.h"

namespace hcapair {

// Sequences a family picture draws at most.
constexpr long most_family_sequences = 100;

struct FamilyOptions {
  std::string path;       // the alignment file as named; "-" for standard
                          // input. In the title and the messages only.
  PairOptions reading;    // format forced or not; choice.query: the reference
  double fraction = 0.5;  // --conserved, in (0, 1]
  long max = 0;           // --max: the first N drawn; 0 for all
  std::vector<std::string> names;  // --names: the ids drawn; empty for all
  int block_width = 100;           // columns per block, >= 1
};

struct FamilyPicture {
  // 0 when drawn; 1 when the file gives no picture; 2 when the picture
  // would be too large for the options given.
  int status = 0;
  std::string svg;                // the picture; empty unless status is 0
  std::vector<FamilyNote> notes;  // warnings, then the reason for a status
                                  // that is not 0, in the order to write them
};

// Reads the alignment from `raw` (stored bytes: gzip is inflated here;
// `text_mode` as the file was opened) and draws its picture.
FamilyPicture draw_family(ByteSource raw, bool text_mode,
                          const FamilyOptions& options);

}  // namespace hcapair
