#include "alignment/reader.h"

#include <cstdint>
#include <cstring>

#include "alignment/stored_bytes.h"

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

// What the body does with each byte, as bits: stores it, counts it as a
// residue, ends the record. Every other byte is skipped; the skipped bytes
// worth a warning carry their SkippedBytes counter's number (1 to 4) from
// bit 3 up.
enum : unsigned char { stored = 1, residue = 2, record_end = 4, counted = 8 };

constexpr auto body_bytes = [] {
  struct Table {
    unsigned char of[256];
  } table{};
  for (int c = 'A'; c <= 'Z'; ++c) table.of[c] = stored | residue;
  table.of[static_cast<unsigned char>('-')] = stored;
  table.of[static_cast<unsigned char>('*')] = record_end;
  for (int c = 'a'; c <= 'z'; ++c) table.of[c] = 1 * counted;
  for (int c = '0'; c <= '9'; ++c) table.of[c] = 2 * counted;
  table.of[static_cast<unsigned char>('.')] = 3 * counted;
  table.of[static_cast<unsigned char>('~')] = 4 * counted;
  return table;
}();

// Whether each of the eight bytes of `word` is a capital or '-', and if so
// how many are capitals.
bool all_stored(std::uint64_t word, int& capitals) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  std::uint64_t capital;
  if (!hcapair::all_stored(word, capital)) return false;
  // The top bits moved to the bottom of each byte, summed in the highest.
  capitals = static_cast<int>((capital >> 7) * ones >> 56);
  return true;
}

ReadStatus read_body(ByteCursor& in, AlignmentRecord& record,
                     SkippedBytes& skipped) {
  char* out = record.sequence;
  // One past the last character a record may store: the terminating NUL's
  // place, so a byte may be written there before it is known to be stored.
  char* const full = record.sequence + max_stored_length;
  int residues = 0;
  int skips[5] = {};  // by counter number; [0] unused
  ReadStatus status = ReadStatus::ended_in_body;
  // Each buffer's run of bytes is scanned with local pointers, and each byte
  // is written where the next stored one goes whether it is stored or not:
  // the position moves on only for a stored one, without a branch per byte.
  while (in.next != in.end || refill(in)) {
    const char* at = in.next;
    const char* const end = in.end;
    while (at != end && status == ReadStatus::ended_in_body) {
      // A body is mostly lines of capitals and gaps, taken eight at a time
      // while the record has room for them; a word that holds anything else
      // (a line feed, most often) goes byte by byte, and so does the rest.
      const char* stop = end;
      if (end - at >= 8 && full - out >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        int capitals;
        if (all_stored(word, capitals)) {
          std::memcpy(out, at, sizeof word);
          out += 8;
          at += 8;
          residues += capitals;
          continue;
        }
        stop = at + 8;
      }
      while (at != stop) {
        char c = *at++;
        unsigned kind = body_bytes.of[static_cast<unsigned char>(c)];
        if (kind & record_end) {
          status = ReadStatus::complete;
          break;
        }
        *out = c;
        out += kind & stored;
        residues += (kind >> 1) & 1;
        if (kind >= counted) ++skips[kind / counted];
        if (out > full) {  // a 2800th character: not stored, not counted
          out = full;
          residues -= (kind >> 1) & 1;
          status = ReadStatus::too_long;
          break;
        }
      }
    }
    in.next = at;
    if (status != ReadStatus::ended_in_body) break;
  }
  int length = static_cast<int>(out - record.sequence);
  record.sequence[length] = '\0';
  record.stored_length = length;
  record.residue_count = residues;
  skipped.lower_case = skips[1];
  skipped.digits = skips[2];
  skipped.dots = skips[3];
  skipped.tildes = skips[4];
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
  out.skipped = SkippedBytes{};

  if (!skip_past_record_mark(in)) {
    out.status = ReadStatus::ended_before_header;
    return;
  }
  if (!take_line(in, out.header)) {
    out.status = ReadStatus::ended_in_header;
    return;
  }
  out.status = read_body(in, record, out.skipped);
  find_non_gap_stretch(record);
}

void record_of_row(std::string_view row, RecordRead& out) {
  AlignmentRecord& record = out.record;
  out.skipped = SkippedBytes{};  // capitals and gaps only: nothing skipped
  // As read_body: at most max_stored_length characters are stored, and a
  // longer row stops the record there.
  std::size_t stored = row.size();
  out.status = ReadStatus::complete;
  if (stored > static_cast<std::size_t>(max_stored_length)) {
    stored = max_stored_length;
    out.status = ReadStatus::too_long;
  }
  std::memcpy(record.sequence, row.data(), stored);
  record.sequence[stored] = '\0';
  int residues = 0;
  for (std::size_t i = 0; i < stored; ++i) residues += row[i] != '-';
  record.stored_length = static_cast<int>(stored);
  record.residue_count = residues;
  find_non_gap_stretch(record);
}

}  // namespace hcapair
