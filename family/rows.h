// What the family pictures of one alignment share before they draw: the
// file's first alignment read whole, the rows chosen (the reference first),
// each row's letters as the judge takes them, and each row judged against
// the reference as hcabatch judges that pair. hcaplot msa and hcaplot map
// both start here; drawing is theirs.
#pragma once

#include <string>
#include <vector>

#include "alignment/byte_source.h"
#include "family/note.h"
#include "pairs/pairs.h"
#include "plot/msa_svg.h"

namespace hcapair {

// How a family's rows are read and chosen.
struct FamilyChoice {
  std::string path;     // the alignment file as named; "-" for standard
                        // input. In the messages only.
  PairOptions reading;  // format forced or not; choice.query: the reference
  long max = 0;         // --max: the first N drawn; 0 for all
  std::vector<std::string> names;  // --names: the ids drawn; empty for all
};

struct FamilyRows {
  Alignment alignment;               // the file's first alignment
  Pair first;                        // a file of pairs' first pair, else empty
  std::vector<std::size_t> chosen;   // rows drawn: the reference, then the
                                     // others in file order
  std::vector<std::string> letters;  // per row drawn, the judge's letters
  std::vector<long> starts;          // per row drawn, its Row::start
  std::vector<FamilyLabel> labels;   // per row drawn, its verdict
};

// Reads the alignment from `raw` (stored bytes: gzip is inflated here;
// `text_mode` as the file was opened), chooses at most `most` rows and
// judges them. False once the reason is in `notes`, or, for more rows than
// `most`, once `too_many` holds how many (the file's every row when none
// were chosen). The judge's warnings go to `notes` either way.
bool read_family_rows(ByteSource raw, bool text_mode,
                      const FamilyChoice& choice, long most, FamilyRows& rows,
                      std::vector<FamilyNote>& notes, long& too_many);

}  // namespace hcapair
