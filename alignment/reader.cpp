#include "alignment/reader.h"

#include <cstring>

namespace hcapair {

namespace {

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

// Skips to the byte after the next '>'; false at the end of the input.
bool skip_past_record_mark(ByteCursor& in) {
  for (;;) {
    if (in.next == in.end && !refill(in)) return false;
    auto size = static_cast<std::size_t>(in.end - in.next);
    const void* mark = std::memchr(in.next, '>', size);
    if (mark) {
      in.next = static_cast<const char*>(mark) + 1;
      return true;
    }
    in.next = in.end;
  }
}

// Appends the rest of the line, its line feed included; false when the input
// ends first.
bool take_line(ByteCursor& in, std::string& line) {
  for (;;) {
    if (in.next == in.end && !refill(in)) return false;
    auto size = static_cast<std::size_t>(in.end - in.next);
    const void* feed = std::memchr(in.next, '\n', size);
    const char* stop = feed ? static_cast<const char*>(feed) + 1 : in.end;
    line.append(in.next, static_cast<std::size_t>(stop - in.next));
    in.next = stop;
    if (feed) return true;
  }
}

ReadStatus read_body(ByteCursor& in, AlignmentRecord& record) {
  int length = 0;
  int residues = 0;
  ReadStatus status = ReadStatus::complete;
  for (;;) {
    int c = next_byte(in);
    if (c < 0) {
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
  return status;
}

}  // namespace

void read_alignment_record(ByteCursor& in, RecordRead& out) {
  AlignmentRecord& record = out.record;
  record.sequence[0] = '\0';
  record.stored_length = 0;
  record.residue_count = 0;
  record.first_non_gap = -1;
  record.last_non_gap = -1;
  out.header.clear();

  if (!skip_past_record_mark(in)) {
    out.status = ReadStatus::ended_before_header;
    return;
  }
  if (!take_line(in, out.header)) {
    out.status = ReadStatus::ended_in_header;
    return;
  }
  out.status = read_body(in, record);
  find_non_gap_stretch(record);
}

}  // namespace hcapair
