// What the family pictures say about a file, kept for the caller to write:
// hcaplot as its own message lines, the page beside the pictures.
#pragma once

#include <string>

namespace hcapair {

// A message about one file or pair, which a program writes as
// "PROGRAM: NAME: text".
struct FamilyNote {
  std::string name;  // the path, or a pair's name as hcabatch names it
  std::string text;  // without line feed
};

}  // namespace hcapair
