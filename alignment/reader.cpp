#include "alignment/reader.h"

namespace hcapair {

namespace {

// One character at a time, as the format demands: getc is a library call
// with a lock check per character, while getc_unlocked reads the stream's
// buffer in place. The reader is the stream's only user while it runs.
int next_char(std::FILE* in) { return getc_unlocked(in); }

void find_non_gap_stretch(AlignmentRecord& record) {
  // Scans stay inside the stored characters, so a record of gaps only (or an
  // empty one) ends with -1 in both fields instead of running off the array.
  int first = 0;
  while (first < record.stored_length && record.sequence[first] == '-') ++first;
  int last = record.stored_length - 1;
  while (last >= 0 && record.sequence[last] == '-') --last;
  if (first > last) first = last = -1;
  record.first_non_gap = first;
  record.last_non_gap = last;
}

}  // namespace

ReadStatus read_alignment_record(std::FILE* in, std::FILE* echo,
                                 AlignmentRecord& record) {
  record.sequence[0] = '\0';
  record.stored_length = 0;
  record.residue_count = 0;
  record.first_non_gap = -1;
  record.last_non_gap = -1;
  record.header_length = 0;

  int c;
  do {
    c = next_char(in);
    if (c == EOF) return ReadStatus::ended_before_header;
  } while (c != '>');

  do {
    c = next_char(in);
    if (c == EOF) return ReadStatus::ended_in_header;
    putc_unlocked(c, echo);
    ++record.header_length;
  } while (c != '\n');

  ReadStatus status = ReadStatus::complete;
  int length = 0;
  int residues = 0;
  for (;;) {
    c = next_char(in);
    if (c == EOF) {
      status = ReadStatus::ended_in_body;
      break;
    }
    if (c == '*') break;
    bool is_residue = c >= 'A' && c <= 'Z';
    if (!is_residue && c != '-') continue;
    if (length == max_stored_length) {
      status = ReadStatus::too_long;
      break;
    }
    record.sequence[length++] = static_cast<char>(c);
    residues += is_residue;
  }
  record.sequence[length] = '\0';
  record.stored_length = length;
  record.residue_count = residues;
  find_non_gap_stretch(record);
  return status;
}

}  // namespace hcapair
