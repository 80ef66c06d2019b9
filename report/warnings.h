// The warnings a judged pair deserves: an own-format text that the judge
// reads otherwise than its writer most likely meant (letters and gaps the
// body rule skips, records of different stored length). Found once here,
// from what the reader counted in the very bytes the judge read, and worded
// once, so that every program warns alike. No I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "judge/judge.h"

namespace hcapair {

// Appends to `out` one line per finding, without program name or line feed:
// "record 1 skips 5 lower-case letters" and "records differ in stored length:
// 153 and 141". `text` is the own-format text `judged` was made from. When a
// record skips letters or gaps and `text` reads as one FASTA pair, which keeps
// them, "; " and `fasta_hint` follow (none when the hint is empty).
// How the programs and the module read a file as FASTA, as find_warnings'
// hint: "read it as FASTA with --format fasta to keep them" (the module's
// format="fasta" is --format's counterpart).
extern const char fasta_format_hint[];

void find_warnings(const Judgement& judged, std::string_view text,
                   std::string_view fasta_hint, std::vector<std::string>& out);

}  // namespace hcapair
