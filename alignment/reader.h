// Alignment record reader: turns the two records of an alignment file into
// AlignmentRecord values, echoing each header line to the console on the way.
// It knows nothing of columns or scores; those belong to stats/.
#pragma once

#include <cstdio>

namespace hcapair {

// Largest number of characters (letters and gaps) one record may store.
constexpr int max_stored_length = 2799;

// One aligned sequence as stored.
struct AlignmentRecord {
  // Stored characters in file order: capital letters 'A'..'Z' and the gap '-',
  // terminated by '\0'; at most max_stored_length characters.
  char sequence[max_stored_length + 1];
  int stored_length;  // characters stored, letters and gaps, 0..2799
  int residue_count;  // capital letters stored, gaps not counted, 0..2799
  // Lowest and highest 0-based index of a letter; both -1 when the record
  // holds no letter at all.
  int first_non_gap;
  int last_non_gap;
  // Header characters echoed to the console, line feed included; lets the
  // caller tell whether an interrupted echo left the console mid-line.
  long header_length;
};

// How a call to read_alignment_record ended.
enum class ReadStatus {
  complete,             // record read through its closing '*'
  ended_before_header,  // end of file before the record's '>'
  ended_in_header,      // end of file before the header line's line feed
  ended_in_body,        // end of file before the body's closing '*'
  too_long,  // body held a 2800th letter or gap; reading stopped there
};

// Skips to the next '>', copies the header line after it (line feed included)
// to `echo` one character at a time, then stores the body up to the next '*':
// capital letters and '-' are stored, every other character is skipped.
// Leaves `in` on the character after the '*'. Every field of `record` is
// filled whatever the outcome; `sequence` holds what was stored so far.
ReadStatus read_alignment_record(std::FILE* in, std::FILE* echo,
                                 AlignmentRecord& record);

}  // namespace hcapair
