// hcaplot's words for a picture refused for its size, naming the options
// that would make it fit; what is wrong comes from plot/ and family/ as data.
#pragma once

#include <string>

#include "family/msa.h"
#include "plot/pair_svg.h"

namespace hcapair {

// "--width 5 makes a picture 40000 pixels tall, more than the 32767
// renderers accept".
std::string width_too_large(int block_width, PictureSize size);

// The message for a family picture refused for its size, with the options
// that choose fewer sequences or another width.
std::string family_too_large(const FamilyTooLarge& why);

// The note for a family picture drawn at a block width of its own choosing:
// "drawn with --width 300 so that the picture fits (27984 pixels tall)".
std::string family_fitted(const FamilyFit& fit);

// The message for a map refused for more sequences than it draws.
std::string map_too_many(long sequences);

}  // namespace hcapair
