// What the EMBOSS readers share (pair and srspair, markx0): a pair's
// "# Aligned_sequences:" header, its names and figures, and the check of
// its rows against the header's Length. Internal to pairs/.
#pragma once

#include <string>

#include "pairs/pairs.h"
#include "pairs/readers.h"

namespace hcapair {

// Reads a pair's blocks, from the line after its header up to the '#' line
// after them (left unread) or the end, into out.a and out.b (text and
// range); a message when they are malformed, the current line then the one
// to blame.
using ReadBlocks = std::string (*)(LineReader& in, Pair& out);

// The next pair of an EMBOSS report whose blocks `blocks` reads: one call a
// pair, as read_emboss.
Got read_emboss_layout(LineReader& in, Pair& out, Fault& fault,
                       ReadBlocks blocks);

}  // namespace hcapair
