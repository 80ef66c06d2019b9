#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "alignment/stored_bytes.h"
#include "pairs/pairs.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// The endings of the faults of input past what can be judged, in any format.
const char past_judged[] = ", far past any row that can be judged";
const char rows_past_most[] = " are read";

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string too_many_rows_message(std::size_t rows, std::size_t most) {
  return "the alignment holds " + std::to_string(rows) +
         " sequences; at most " + std::to_string(most) + rows_past_most;
}

Fault line_too_long_fault(long line) {
  return Fault{line, "the line is longer than 64 MiB (" +
                         std::to_string(max_line_bytes) + " bytes)" +
                         past_judged};
}

std::string row_too_long_message(const std::string& who) {
  return who + " is longer than " + std::to_string(max_row_columns) +
         " columns" + past_judged;
}

const char no_memory_to_read[] = "not enough memory to read the file further";

std::string detected_format_note(Format format, bool detected,
                                 const Fault& fault) {
  if (!detected || format == Format::own || format == Format::unknown ||
      fault.message == no_memory_to_read ||
      ends_with(fault.message, past_judged) ||
      ends_with(fault.message, rows_past_most))
    return {};
  return std::string(" (read as ") + format_title(format) +
         ", as detected; --format forces another)";
}

namespace {

// Ends the input at the line after the current one, which is too long; the
// bytes kept of it are let go.
bool refuse_line(LineReader& in) {
  in.too_long = in.number + 1;
  in.ended = true;
  in.line = {};
  std::string().swap(in.spill);
  return false;
}

}  // namespace

bool next_line(LineReader& in) {
  if (in.held) {
    in.held = false;
    ++in.number;
    in.bytes += in.line.size() + 1;
    return true;
  }
  if (in.too_long) return false;
  ByteCursor& cursor = in.cursor;
  // Most lines lie whole in the current run, and are handed out where they
  // lie; one that crosses runs is gathered in `spill`.
  bool spilled = false;
  // Bytes a line may span before its line feed: the bound, and a CR.
  constexpr std::size_t most = max_line_bytes + 1;
  for (;;) {
    if (cursor.next == cursor.end && !refill(cursor)) break;
    const char* start = cursor.next;
    auto size = static_cast<std::size_t>(cursor.end - start);
    // Past the bound, the line is refused without looking further.
    std::size_t room = most - (spilled ? in.spill.size() : 0);
    const void* found = std::memchr(start, '\n', std::min(size, room + 1));
    if (found) {
      const char* feed = static_cast<const char*>(found);
      auto length = static_cast<std::size_t>(feed - start);
      cursor.next = feed + 1;
      if (spilled) {
        in.spill.append(start, feed);
        in.line = in.spill;
      } else {
        in.line = std::string_view(start, length);
      }
      if (!in.line.empty() && in.line.back() == '\r') in.line.remove_suffix(1);
      if (in.line.size() > max_line_bytes) return refuse_line(in);
      ++in.number;
      in.bytes += in.line.size() + 1;
      return true;
    }
    if (size > room) return refuse_line(in);
    if (!spilled) in.spill.clear();
    spilled = true;
    in.spill.append(start, cursor.end);
    cursor.next = cursor.end;
  }
  if (!spilled) {
    in.line = {};
    in.ended = true;
    return false;
  }
  // The last line, without a line feed.
  in.line = in.spill;
  if (!in.line.empty() && in.line.back() == '\r') in.line.remove_suffix(1);
  if (in.line.size() > max_line_bytes) return refuse_line(in);
  ++in.number;
  in.bytes += in.line.size() + 1;
  return true;
}

void unread_line(LineReader& in) {
  in.held = true;
  --in.number;
  in.bytes -= in.line.size() + 1;
}

namespace {

constexpr std::array<char, 256> judged_characters() {
  std::array<char, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c - 'a' + 'A');
  table['-'] = table['.'] = table['~'] = '-';
  table['*'] = 'X';
  return table;
}

}  // namespace

const std::array<char, 256> judged_character = judged_characters();

std::size_t judge_row_letters(std::string& text) {
  return judge_row_letters(text.data(), text.size());
}

std::size_t judge_row_letters(char* c, std::size_t n) {
  std::size_t i = 0;
  // Eight bytes at a time while they are letters and gaps; rows are mostly
  // those. A word holding anything else is looked at byte by byte.
  for (std::uint64_t judged; i + 8 <= n;) {
    if (judge_eight(eight_bytes(c + i), judged)) {
      std::memcpy(c + i, &judged, sizeof judged);
      i += 8;
      continue;
    }
    for (std::size_t end = i + 8; i < end; ++i) {
      char one = judged_character[static_cast<unsigned char>(c[i])];
      if (one == 0) return i;
      c[i] = one;
    }
  }
  for (; i < n; ++i) {
    char one = judged_character[static_cast<unsigned char>(c[i])];
    if (one == 0) return i;
    c[i] = one;
  }
  return std::string::npos;
}

namespace {

// Whether one of the eight columns from `a` and `b` on holds a gap in both:
// a byte of (a ^ '-') | (b ^ '-') is zero exactly in such a column, and the
// test below finds whether any byte is zero.
bool double_gap_in_eight(const char* a, const char* b) {
  constexpr std::uint64_t ones = 0x0101010101010101, tops = ones * 0x80;
  constexpr std::uint64_t dashes = ones * '-';
  std::uint64_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  std::uint64_t v = (x ^ dashes) | (y ^ dashes);
  return ((v - ones) & ~v & tops) != 0;
}

// Whether some column of the two rows (of one length) holds a gap in both,
// eight columns at a time.
bool some_double_gap(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8)
    if (double_gap_in_eight(a + i, b + i)) return true;
  for (; i < n; ++i)
    if (a[i] == '-' && b[i] == '-') return true;
  return false;
}

// Drops from a track the columns where both judged rows hold a gap, as the
// rows are about to lose them; a track out of step with its rows (which no
// reader hands over) is dropped whole rather than read past its end.
void drop_double_gaps(std::string& track, const std::string& a,
                      const std::string& b) {
  if (track.empty()) return;
  if (track.size() != a.size()) {
    track.clear();
    return;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    track[kept] = track[i];
    kept += !(a[i] == '-' && b[i] == '-');
  }
  track.resize(kept);
}

bool same_length(const Pair& pair, Fault& fault) {
  if (pair.a.text.size() == pair.b.text.size()) return true;
  fault.line = pair.line;
  fault.message = "the two rows differ in length (" +
                  std::to_string(pair.a.text.size()) + " and " +
                  std::to_string(pair.b.text.size()) + " columns)";
  return false;
}

}  // namespace

bool project_judged_pair(Pair& pair, std::size_t refused_a,
                         std::size_t refused_b, Fault& fault) {
  if (!same_length(pair, fault)) return false;
  std::string& a = pair.a.text;
  std::string& b = pair.b.text;
  if (refused_a != std::string::npos || refused_b != std::string::npos) {
    // The first such column of the two, a's byte before b's in one column.
    bool in_a = refused_a <= refused_b;
    std::size_t column = in_a ? refused_a : refused_b;
    fault.line = pair.line;
    fault.message = std::string("character '") + (in_a ? a : b)[column] +
                    "' in a sequence row, column " + std::to_string(column + 1);
    return false;
  }
  const std::size_t n = a.size();
  if (!some_double_gap(a.data(), b.data(), n)) return true;
  for (std::string* track :
       {&pair.tracks.query_ss_pred, &pair.tracks.query_ss_dssp,
        &pair.tracks.template_ss_pred, &pair.tracks.template_ss_dssp})
    drop_double_gaps(*track, a, b);
  // Such columns are few: the runs between them move down whole, and eight
  // columns at a time are passed over where neither row has one.
  char* x = a.data();
  char* y = b.data();
  std::size_t kept = 0;  // columns kept so far, moved into place
  std::size_t from = 0;  // the first column of the run not yet moved
  auto drop = [&](std::size_t column) {
    std::size_t run = column - from;
    if (kept != from) {
      std::memmove(x + kept, x + from, run);
      std::memmove(y + kept, y + from, run);
    }
    kept += run;
    from = column + 1;
  };
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (!double_gap_in_eight(x + i, y + i)) continue;
    for (std::size_t j = i; j < i + 8; ++j)
      if (x[j] == '-' && y[j] == '-') drop(j);
  }
  for (; i < n; ++i)
    if (x[i] == '-' && y[i] == '-') drop(i);
  drop(n);
  a.resize(kept);
  b.resize(kept);
  return true;
}

bool project_pair(Pair& pair, Fault& fault) {
  if (!same_length(pair, fault)) return false;
  std::size_t refused_a = judge_row_letters(pair.a.text);
  std::size_t refused_b = judge_row_letters(pair.b.text);
  return project_judged_pair(pair, refused_a, refused_b, fault);
}

namespace {

void append_record(std::string& out, const Row& row) {
  out += '>';
  append_header_line(out, row);
  constexpr std::size_t width = 60;
  for (std::size_t at = 0; at < row.text.size(); at += width) {
    if (at > 0) out += '\n';
    out.append(row.text, at, width);
  }
  out += "*\n";
}

}  // namespace

void append_header_line(std::string& out, const Row& row) {
  out += row.id;
  if (!row.description.empty()) {
    out += ' ';
    out += row.description;
  }
  out += '\n';
}

std::string own_format_text(const Pair& pair) {
  if (pair.format == Format::own) return pair.text;
  std::string text;
  append_record(text, pair.a);
  append_record(text, pair.b);
  return text;
}

}  // namespace hcapair
