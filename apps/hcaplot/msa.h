// hcaplot's msa command: a multiple alignment read whole, its sequences
// chosen, each judged against the reference as hcabatch judges that pair,
// and the family picture made of them. Messages go to `err` as
// "hcaplot: PATH: message".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pairs/pairs.h"

namespace hcapair {

// Sequences a family picture draws at most.
constexpr long most_family_sequences = 100;

struct FamilyOptions {
  std::string path;       // the alignment file; "-" for standard input
  PairOptions reading;    // format forced or not; choice.query: the reference
  double fraction = 0.5;  // --conserved, in (0, 1]
  long max = 0;           // --max: the first N drawn; 0 for all
  std::vector<std::string> names;  // --names: the ids drawn; empty for all
  int block_width = 100;           // columns per block, >= 1
};

// Makes the picture into `svg`. Returns 0, or the status to exit with once
// the reason is written to `err`: 1 for the file, 2 for a picture too large
// for the options given.
int family_picture(const FamilyOptions& options, std::string& svg,
                   std::FILE* err);

}  // namespace hcapair
