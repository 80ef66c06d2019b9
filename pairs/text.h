// What the format readers share of reading text lines: blanks, words,
// numbers and names. Internal to pairs/.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "alignment/stored_bytes.h"
#include "pairs/pairs.h"

namespace hcapair {

// Ends the reading of an alignment found to hold `rows` rows, more than the
// `most` its reader takes: none are kept, and the fault says so at the line
// where the alignment begins.
inline Got refuse_rows(Alignment& out, std::size_t rows, std::size_t most,
                       Fault& fault) {
  std::vector<Row>().swap(out.rows);
  out.rows_in_file = rows;
  fault.line = out.line;
  fault.message = too_many_rows_message(rows, most);
  return Got::fault;
}

// For a format of one alignment per file: the rest of the file belongs to
// the malformed alignment, and is passed over.
inline Got skip_to_end(LineReader& in) {
  while (next_line(in)) {
  }
  return Got::fault;
}

// The fault at `line`, the rest of the file passed over (skip_to_end).
inline Got fault_to_end(LineReader& in, Fault& fault, long line,
                        std::string message) {
  fault.line = line;
  fault.message = std::move(message);
  return skip_to_end(in);
}

inline bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

inline bool blank(char c) { return c == ' ' || c == '\t'; }

inline bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

inline bool is_gap(char c) { return c == '-' || c == '.' || c == '~'; }

// Moves to the first line that is not blank, whose text, without a UTF-8
// byte-order mark, goes to `line` (a multiple alignment's header line);
// false at the end of the input.
inline bool first_filled_line(LineReader& in, std::string_view& line) {
  do {
    if (!next_line(in)) return false;
  } while (blank_line(in.line));
  line = in.line;
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  return true;
}

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The bytes `a` and `b` among the eight bytes from `at`: a byte of word ^ a
// or word ^ b is zero exactly there, and the test for a zero byte sets the
// top bit of the first such byte (later ones may be set in error, never an
// earlier one); 0 when there is none.
inline std::uint64_t either_in_eight(const char* at, char a, char b) {
  constexpr std::uint64_t ones = 0x0101010101010101, tops = ones * 0x80;
  std::uint64_t word = eight_bytes(at);
  std::uint64_t is_a = word ^ (ones * static_cast<unsigned char>(a));
  std::uint64_t is_b = word ^ (ones * static_cast<unsigned char>(b));
  return (((is_a - ones) & ~is_a) | ((is_b - ones) & ~is_b)) & tops;
}

// Where the first byte of `line` from `at` that is `a` or `b` lies; the
// line's size for none. Eight bytes at a time: a row is a long word, and a
// cell or a string, most of a few bytes, too short for memchr's start.
inline std::size_t first_of_two(std::string_view line, std::size_t at, char a,
                                char b) {
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t found = either_in_eight(line.data() + at, a, b);
    if (found == 0) continue;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The first byte in memory is the word's lowest.
    return at + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
#else
    break;
#endif
  }
  while (at < line.size() && line[at] != a && line[at] != b) ++at;
  return at;
}

// Where the word of `line` that goes on at `at` ends: at the next blank, or
// the line's end. A row is a long word, passed over eight bytes at a time.
inline std::size_t word_end(std::string_view line, std::size_t at) {
  return first_of_two(line, at, ' ', '\t');
}

// Where the run of capitals and '-' (the judge's letters, which every reader
// keeps as they are) that `text` holds from `at` ends, in whole words of
// eight bytes: a row's bulk is copied eight bytes at a time, and what
// follows the run is looked at byte by byte.
inline std::size_t stored_run_end(std::string_view text, std::size_t at) {
  for (std::uint64_t capitals;
       at + 8 <= text.size() &&
       all_stored(eight_bytes(text.data() + at), capitals);
       at += 8) {
  }
  return at;
}

// The top bit of each of the eight bytes of `word` that equals `c`. With
// the top bits cleared, adding 0x7f sets a byte's top bit unless it is 0;
// no carry crosses bytes.
inline std::uint64_t bytes_equal(std::uint64_t word, char c) {
  constexpr std::uint64_t ones = 0x0101010101010101, low = ~(ones * 0x80);
  std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
  return ~(((x & low) + low) | x | low);
}

// The eight bytes of `word` as judged_character turns them, into `judged`,
// when each is a letter, '-', '.' or '~' (rows hold mostly those); false
// otherwise ('*', or a byte no row holds), for a look at each byte. Lower
// case loses 0x20, '.' and '~' become '-'; no byte borrows from the next.
inline bool judge_eight(std::uint64_t word, std::uint64_t& judged) {
  constexpr std::uint64_t ones = 0x0101010101010101, tops = ones * 0x80;
  std::uint64_t capitals;
  if (all_stored(word, capitals)) {
    judged = word;
    return true;
  }
  // Capitals and the gaps '-' and '.' (GCG's), tried first as the cheaper.
  std::uint64_t dot = bytes_equal(word, '.');
  judged = word - (dot >> 7);
  if (all_stored(judged, capitals)) return true;
  std::uint64_t at_least_a = (word | tops) - ones * 'a';
  std::uint64_t beyond_z = (word | tops) - ones * ('z' + 1);
  std::uint64_t lower = at_least_a & ~beyond_z & ~word & tops;
  std::uint64_t tilde = bytes_equal(word, '~');
  if ((capitals | lower | dot | tilde | bytes_equal(word, '-')) != tops)
    return false;
  judged = word - (lower >> 2) - (dot >> 7) - (tilde >> 7) * ('~' - '-');
  return true;
}

// Asks for the memory where `row`'s text goes on before it is needed: the
// rows of a block-interleaved alignment (Clustal, MSF, PHYLIP) are added to
// one after another, each in memory of its own, and with hundreds of
// thousands of them none stays in cache from one block to the next.
inline void prefetch_row_end(const Row& row) {
#if defined(__GNUC__)
  __builtin_prefetch(row.text.data() + row.text.size(), 1);
#else
  (void)row;
#endif
}

// Rows a block-interleaved reader asks for ahead (prefetch_row_end).
constexpr std::size_t rows_fetched_ahead = 8;

// Where the first character of a row's `text` that a row may not hold lies
// (row_character); the text's size when there is none. Capitals and '-'
// eight at a time: a row is mostly those.
inline std::size_t wrong_row_character(std::string_view text) {
  std::size_t i = stored_run_end(text, 0);
  while (i < text.size() && row_character(text[i])) ++i;
  return i;
}

// The next blank-separated word of `line` from `at`, moving `at` past it;
// empty when none is left.
inline std::string_view next_word(std::string_view line, std::size_t& at) {
  while (at < line.size() && blank(line[at])) ++at;
  std::size_t from = at;
  at = word_end(line, at);
  return line.substr(from, at - from);
}

// The blank-separated words of a line, into `out`.
inline void split_words(std::string_view line,
                        std::vector<std::string_view>& out) {
  out.clear();
  // Each word made in place from its start and length: pushing a word made
  // on the stack first reads back as one what was just stored as two
  // halves, a stall for every word of a file.
  for (std::size_t at = 0;;) {
    while (at < line.size() && blank(line[at])) ++at;
    if (at == line.size()) return;
    std::size_t from = at;
    at = word_end(line, at);
    out.emplace_back(line.data() + from, at - from);
  }
}

inline std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  split_words(line, out);
  return out;
}

// A line's first words, and how many it has in all: enough for a pairwise
// format's row line, without taking memory for each line.
struct FirstWords {
  static constexpr std::size_t kept = 8;
  std::string_view word[kept];  // the first min(count, kept) words
  std::size_t count = 0;        // the line's words
  std::size_t size() const { return count; }
  std::string_view operator[](std::size_t i) const {
    return i < kept ? word[i] : std::string_view();
  }
};

inline FirstWords first_words(std::string_view line) {
  FirstWords out;
  std::size_t at = 0;
  for (std::string_view word; !(word = next_word(line, at)).empty();) {
    if (out.count < FirstWords::kept) out.word[out.count] = word;
    ++out.count;
  }
  return out;
}

// The largest whole number read: past any residue number or count, the same
// on every platform (a long has 32 bits on Windows), so that a file gives the
// same numbers and the same faults wherever it is read; and far enough below
// 2^31 that a number plus a row's columns (max_row_columns) cannot overflow.
constexpr long most_whole_number = 1000000000;

// A whole number as written: digits only, at most most_whole_number.
inline bool whole_number(std::string_view word, long& value) {
  if (word.empty() || word.size() > 10) return false;
  long long wide = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    wide = wide * 10 + (c - '0');
  }
  if (wide > most_whole_number) return false;
  value = static_cast<long>(wide);
  return true;
}

// The residue range a Stockholm NAME/START-END name gives; `start` and
// `end` are left alone when the name has no such suffix or it is not a
// forward range of residues.
inline void name_range(std::string_view name, long& start, long& end) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return;
  std::string_view range = name.substr(slash + 1);
  std::size_t dash = range.find('-');
  long first = 0, last = 0;
  if (dash == std::string_view::npos ||
      !whole_number(range.substr(0, dash), first) ||
      !whole_number(range.substr(dash + 1), last) || first < 1 || last < first)
    return;
  start = first;
  end = last;
}

// The ids of an alignment's rows seen so far, for a reader that refuses an
// id named twice: an open-addressed table, so that a hundred thousand names
// cost a hundred thousand lookups and no allocation each. Each slot holds a
// row's place and 32 bits of its id's hash, so that neither a lookup that
// passes other rows nor the table's growth reads their ids again.
struct RowIdSet {
  // The hash's 32 bits above 1 + the row's place; 0 for none.
  std::vector<std::uint64_t> slots;
  std::size_t size = 0;

  // Whether a row of `rows` has the id `id`, of hash_of(id) `hash`.
  bool has(const std::vector<Row>& rows, std::string_view id) const {
    return has(rows, id, hash_of(id));
  }
  bool has(const std::vector<Row>& rows, std::string_view id,
           std::uint32_t hash) const {
    if (slots.empty()) return false;
    for (std::size_t i = hash & (slots.size() - 1);;
         i = (i + 1) & (slots.size() - 1)) {
      const std::uint64_t slot = slots[i];
      if (slot == 0) return false;
      if (slot >> 32 == hash && rows[(slot & 0xFFFFFFFFu) - 1].id == id)
        return true;
    }
  }
  // Asks for the slot where a lookup of an id of `hash` begins before it is
  // needed: with hundreds of thousands of rows the table is out of cache.
  void prefetch(std::uint32_t hash) const {
#if defined(__GNUC__)
    if (!slots.empty())
      __builtin_prefetch(slots.data() + (hash & (slots.size() - 1)));
#else
    (void)hash;
#endif
  }
  // Room for `rows` ids, taken at once, in an empty set: no growth later.
  void reserve(std::size_t rows) {
    std::size_t want = 64;
    while (want < 2 * rows) want *= 2;
    if (slots.empty()) slots.assign(want, 0);
  }
  // Adds row `place` of `rows`, whose id (of hash_of `hash`) is not in the
  // set yet.
  void add(const std::vector<Row>& rows, std::size_t place) {
    add(place, hash_of(rows[place].id));
  }
  void add(std::size_t place, std::uint32_t hash) {
    if (2 * (size + 1) > slots.size()) {
      std::vector<std::uint64_t> old(
          std::max<std::size_t>(64, 2 * slots.size()), 0);
      old.swap(slots);
      for (std::uint64_t slot : old)
        if (slot != 0) put(slot);
    }
    put(std::uint64_t{hash} << 32 | (place + 1));
    ++size;
  }
  static std::uint32_t hash_of(std::string_view id) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(id));
  }

 private:
  void put(std::uint64_t slot) {
    std::size_t i = (slot >> 32) & (slots.size() - 1);
    while (slots[i] != 0) i = (i + 1) & (slots.size() - 1);
    slots[i] = slot;
  }
};

inline std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// A message quotes the file's own text (a line, a cell, a word) only up to
// its first 40 bytes: the text may be megabytes long.
constexpr std::size_t quoted_text_bytes = 40;
inline std::string quoted_text(std::string_view text) {
  return quoted(text.substr(0, quoted_text_bytes));
}

// A name line's first word as the id and the rest, blanks trimmed, as the
// description. A CR or LF counts as a blank: a stray one ends the id, since
// ids go into table cells.
inline void split_name(std::string_view line, Row& row) {
  auto space = [](char c) { return blank(c) || c == '\r' || c == '\n'; };
  std::size_t start = 0;
  while (start < line.size() && space(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !space(line[end])) ++end;
  row.id = std::string(line.substr(start, end - start));
  std::size_t rest = end;
  while (rest < line.size() && space(line[rest])) ++rest;
  std::size_t last = line.size();
  while (last > rest && space(line[last - 1])) --last;
  row.description = std::string(line.substr(rest, last - rest));
}

// One sequence of a pairwise format, written in segments ("NAME START ROW
// END" lines) whose residue numbers must follow on: a lost line or a bad
// character would shift every later column.
struct RowTrack {
  Row* row = nullptr;     // where its text and range go
  const char* what = "";  // "query" or "template", where messages need it
  long next = 0;          // the residue number its next residue must have; 0
                          // before its first residue
  long columns = 0;       // columns of its latest segment
};

// Adds a segment of `text` numbered `start` to `end`; false with `message`
// set when it does not fit. `who()` names the row in messages ("the row of
// 'ID'", "the query row"), made only for one. A segment of gaps only carries
// numbers that say nothing (EMBOSS writes "1 --- 0" or "0 --- 0" before the
// first residue): it leaves the range alone.
template <class Who>
bool add_segment(RowTrack& track, std::string_view text, long start, long end,
                 Who who, std::string& message) {
  Row& row = *track.row;
  if (text.size() > max_row_columns - row.text.size()) {
    message = row_too_long_message(who());
    return false;
  }
  long residues = 0;
  std::size_t i = 0;
  // Capitals and '-', eight at a time: a row is mostly those.
  for (std::uint64_t capitals; i + 8 <= text.size(); i += 8) {
    if (!all_stored(eight_bytes(text.data() + i), capitals)) break;
    residues += static_cast<long>(
        ((capitals >> 7) * std::uint64_t{0x0101010101010101}) >> 56);
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (!row_character(c)) {
      message = std::string("character '") + c + "' in " + who();
      return false;
    }
    if (!is_gap(c)) ++residues;
  }
  if (residues > 0) {
    if (end - start + 1 != residues) {
      message = who() + " holds " + std::to_string(residues) +
                " residues, but its numbers " + std::to_string(start) + " to " +
                std::to_string(end) + " say " + std::to_string(end - start + 1);
      return false;
    }
    if (track.next != 0 && start != track.next) {
      message = who() + " goes on at " + std::to_string(start) +
                " after ending at " + std::to_string(track.next - 1);
      return false;
    }
    if (track.next == 0) row.start = start;
    row.end = end;
    track.next = end + 1;
  }
  row.text.append(text);
  track.columns = static_cast<long>(text.size());
  return true;
}

}  // namespace hcapair
