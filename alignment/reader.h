// Alignment record reader: turns the records of an alignment file into
// AlignmentRecord values and the header lines as read. It writes nothing; the
// console text is built from what it returns (report/console.h). It knows
// nothing of columns or scores; those belong to stats/.
#pragma once

#include <string>
#include <string_view>

#include "alignment/byte_source.h"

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
};

// How a call to read_alignment_record ended.
enum class ReadStatus {
  complete,             // record read through its closing '*'
  ended_before_header,  // end of input before the record's '>'
  ended_in_header,      // end of input before the header line's line feed
  ended_in_body,        // end of input before the body's closing '*'
  too_long,  // body held a 2800th letter or gap; reading stopped there
};

// Bytes of a body that the rule skips although their writer most likely
// meant them as residues or gaps, counted up to where reading stopped. Blanks,
// line breaks and other marks are not counted: they stand between residues.
struct SkippedBytes {
  int lower_case = 0;  // 'a'..'z'
  int digits = 0;      // '0'..'9'
  int dots = 0;        // '.'
  int tildes = 0;      // '~'
};

// What one call read.
struct RecordRead {
  ReadStatus status;
  // Bytes of the header line after the '>', every byte kept, its line feed
  // included when the line was complete; empty when no '>' was found.
  std::string header;
  // Every field filled whatever the outcome; `sequence` holds what was
  // stored before reading stopped.
  AlignmentRecord record;
  SkippedBytes skipped;  // of the body; all 0 when no body was reached
};

// Skips to the next '>', takes the header line after it, then stores the
// body up to the next '*': capital letters and '-' are stored, every other
// byte is skipped. Leaves `in` on the byte after the '*'.
void read_alignment_record(ByteCursor& in, RecordRead& out);

// What read_alignment_record gives for a complete record whose body is
// `row`, when `row` holds capitals and '-' only: the record of a pair that is
// already in memory as rows, without writing it out and reading it back.
// Sets out.status and out.record; out.header is the caller's to fill.
void record_of_row(std::string_view row, RecordRead& out);

}  // namespace hcapair
