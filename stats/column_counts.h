// Residue classes and the column walk over the window two records share.
// Owns CommonWindow and ColumnCounts; scores and significance are built from
// them in pair_scores.h and significance.h.
#pragma once

#include "alignment/reader.h"

namespace hcapair {

bool is_hydrophobic(char c);  // V I L F Y W M, either case
bool is_charged(char c);      // D E R K H, either case
bool is_proline(char c);      // P, capital only
bool is_gap(char c);          // '-'

// Columns where both records have a letter at or beyond their first and at or
// before their last letter. Indices are 0-based and inclusive.
struct CommonWindow {
  int start;   // larger of the two first_non_gap
  int end;     // smaller of the two last_non_gap
  int length;  // end - start + 1; 0 or negative when the stretches miss
};

// Counters over the window's columns; a is the first record's character in a
// column, b the second's. All start at 0 and never exceed the window length,
// except the two guarded counts which are raised from 0 to 1.
struct ColumnCounts {
  int identities;           // a == b and a != 'X' (two gaps count)
  int hydrophobic_a;        // a hydrophobic, b not a gap; 0 raised to 1
  int hydrophobic_b;        // b hydrophobic, a not a gap; 0 raised to 1
  int shared_hydrophobic;   // a and b hydrophobic
  int total_hydrophobic_a;  // a hydrophobic, whatever b is
  int total_hydrophobic_b;  // b hydrophobic, whatever a is
  int proline_a;            // a is P
  int proline_b;            // b is P
  int shared_proline;       // a and b are P
  int charged_a;            // a charged, b not a gap
  int charged_b;            // b charged, a not a gap
  int shared_charged;       // a and b charged
  int ungapped_columns;     // neither a nor b is a gap
};

struct ColumnSummary {
  CommonWindow window;
  ColumnCounts counts;
};

// Intersects the two non-gap stretches and walks the window once, left to
// right. Both records must hold at least one letter.
ColumnSummary count_columns(const AlignmentRecord& first,
                            const AlignmentRecord& second);

}  // namespace hcapair
