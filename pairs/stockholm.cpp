// The Stockholm reader: the alignments that Pfam, hmmalign and jackhmmer -A
// write, each from "# STOCKHOLM 1.0" to "//", one per call; rows gathered
// from interleaved blocks, descriptions from "#=GS NAME DE", ranges from
// NAME/START-END.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alignment/stored_bytes.h"
#include "pairs/fast.h"
#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Moves past the rest of a malformed alignment: through its "//", or to the
// header of the next one when the "//" is missing.
void skip_alignment(LineReader& in) {
  while (next_line(in)) {
    if (starts_with(in.line, "//")) return;
    if (starts_with(in.line, "# STOCKHOLM")) {
      unread_line(in);
      return;
    }
  }
}

// Rows by name: open addressing over the rows' own ids, as a node per name
// would cost an allocation and a cache miss more for each of 100,000 rows.
// `id_of(row)` gives a row's id.
struct NameSlots {
  struct Slot {
    std::uint32_t row = 0;   // a row + 1, or 0 when free
    std::uint32_t hash = 0;  // the low bits of its id's hash
  };
  // A power of two of them, at most half taken. Each keeps its id's hash
  // beside the row, so that a probe reads one line of memory and a rehash
  // reads no id.
  std::vector<Slot, BlockAllocator<Slot>> slots;
  std::size_t taken = 0;  // slots holding a row

  NameSlots() = default;
  explicit NameSlots(ResizeBlock resize)
      : slots(BlockAllocator<Slot>(resize)) {}

  // The slot that holds `name`'s row, or the free slot where it would go.
  template <class IdOf>
  std::size_t slot_of(std::string_view name, std::uint32_t hash,
                      IdOf id_of) const {
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.row == 0) return i;
      if (slot.hash == hash && id_of(slot.row - 1) == name) return i;
    }
  }

  static std::uint32_t hash_of(std::string_view name) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
  }

  // The row named `name`; `rows` (their number) when there is none.
  template <class IdOf>
  std::size_t lookup(std::string_view name, std::size_t rows,
                     IdOf id_of) const {
    if (slots.empty()) return rows;
    std::uint32_t row = slots[slot_of(name, hash_of(name), id_of)].row;
    return row == 0 ? rows : row - 1;
  }

  // Starts fetching the first slot a name of hash `hash` is looked for in:
  // in a table of megabytes that is a miss, which a caller with other work
  // to do meanwhile need not wait for.
  void prefetch(std::uint32_t hash) const {
    if (!slots.empty()) __builtin_prefetch(&slots[hash & (slots.size() - 1)]);
  }

  // The row named `name` (of hash `hash`), or `rows` after noting `name` as
  // the id of row number `rows`, which the caller then adds.
  template <class IdOf>
  std::size_t find_or_add(std::string_view name, std::uint32_t hash,
                          std::size_t rows, IdOf id_of) {
    if ((taken + 1) * 2 > slots.size()) reserve(taken + 1);
    Slot& slot = slots[slot_of(name, hash, id_of)];
    if (slot.row != 0) return slot.row - 1;
    slot.row = static_cast<std::uint32_t>(rows + 1);
    slot.hash = hash;
    ++taken;
    return rows;
  }

  // Room for `names` names without growing, so that a table foreseen large
  // is filled once rather than rehashed at every doubling.
  void reserve(std::size_t names) {
    std::size_t size = slots.empty() ? 64 : slots.size();
    while (size < names * 2) size *= 2;
    if (size == slots.size()) return;
    decltype(slots) old(size, Slot{}, slots.get_allocator());
    old.swap(slots);
    std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.row == 0) continue;
      std::size_t i = slot.hash & mask;
      while (slots[i].row != 0) i = (i + 1) & mask;
      slots[i] = slot;
    }
  }
};

// The rows of the alignment being read, and what finds a row by its name.
struct Rows {
  explicit Rows(std::vector<Row>& all) : rows(all) {}
  std::vector<Row>& rows;
  std::vector<long> last_line;  // per row: the line of its latest piece
  // The rows of the first block's lines, in order: a later block most often
  // repeats them, so its k-th line is checked against order[k] first.
  std::vector<std::size_t> order;
  bool first_block = true;  // no block of rows has ended yet
  std::size_t at = 0;       // rows read in the current block
  NameSlots names;          // for the first block and lines out of its order

  std::string_view id_of(std::size_t row) const { return rows[row].id; }

  // The row named `name`; rows.size() when there is none.
  std::size_t lookup(std::string_view name) const {
    return names.lookup(name, rows.size(),
                        [this](std::size_t row) { return id_of(row); });
  }

  // The row named `name`, added as the last row when there is none.
  std::size_t find(std::string_view name) {
    if (!first_block && at < order.size() && rows[order[at]].id == name)
      return order[at];
    std::size_t row =
        names.find_or_add(name, NameSlots::hash_of(name), rows.size(),
                          [this](std::size_t r) { return id_of(r); });
    if (row < rows.size()) return row;
    rows.emplace_back();
    rows.back().id = std::string(name);
    name_range(name, rows.back().start, rows.back().end);
    last_line.push_back(0);
    return row;
  }
};

#if defined(__SSE2__)
// Whether the sixteen bytes from `at` are capitals and '-' only: a large
// alignment's rows are nearly all such bytes, and one test of sixteen takes
// them at twice the pace of eight. Bytes from 0x80 on compare as negative.
bool sixteen_stored(const char* at) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i capital = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)),
                                  _mm_cmplt_epi8(v, _mm_set1_epi8('Z' + 1)));
  __m128i dash = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
  return _mm_movemask_epi8(_mm_or_si128(capital, dash)) == 0xFFFF;
}
#endif

// Where in a row line's `piece` (blanks trimmed) the first byte no row may
// hold lies; piece.size() when there is none. `as_judged`: whether the bytes
// before it are capitals and '-' only, the judge's letters as they stand. A
// row line is mostly row, so it is checked in one pass, capitals and '-'
// eight at a time, and a blank inside it found there.
std::size_t first_refused(std::string_view piece, bool& as_judged) {
  std::size_t refused = 0;
  as_judged = true;
#if defined(__SSE2__)
  while (refused + 16 <= piece.size() && sixteen_stored(piece.data() + refused))
    refused += 16;
#endif
  for (std::uint64_t capitals; refused < piece.size();) {
    if (refused + 8 <= piece.size() &&
        all_stored(eight_bytes(piece.data() + refused), capitals)) {
      refused += 8;
      continue;
    }
    char c = piece[refused];
    if (!row_character(c)) break;
    as_judged =
        as_judged && judged_character[static_cast<unsigned char>(c)] == c;
    ++refused;
  }
  return refused;
}

// A row line's name and row: its first word, and the rest with the blanks
// around it trimmed.
void split_row_line(std::string_view line, std::string_view& name,
                    std::string_view& piece) {
  std::size_t at = 0;
  name = next_word(line, at);
  while (at < line.size() && blank(line[at])) ++at;
  piece = line.substr(at);
  while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
}

// Whether a "#=GS" line gives a description ("#=GS NAME DE TEXT"); its name
// and text when so.
bool description_line(std::string_view line, std::string_view& name,
                      std::string_view& text) {
  if (!starts_with(line, "#=GS")) return false;
  std::size_t at = 4;
  name = next_word(line, at);
  if (next_word(line, at) != "DE") return false;
  std::size_t first = line.find_first_not_of(" \t", at);
  if (name.empty() || first == std::string_view::npos) return false;
  std::size_t last = line.find_last_not_of(" \t");
  text = line.substr(first, last + 1 - first);
  return true;
}

// The bytes from `at` up to the first blank or line end.
std::string_view leading_word(const char* at, const char* end) {
  const char* word = at;
  while (at < end && !blank(*at) && *at != '\n' && *at != '\r') ++at;
  return std::string_view(word, static_cast<std::size_t>(at - word));
}

// A header line, a byte order mark aside.
bool header_line(std::string_view line) {
  if (starts_with(line, "\xEF\xBB\xBF")) line.remove_prefix(3);
  return starts_with(line, "# STOCKHOLM");
}

}  // namespace

Got read_stockholm(LineReader& in, Alignment& out, Fault& fault,
                   std::size_t most_rows) {
  out.rows.clear();
  out.line = 0;
  out.rows_in_file = 0;
  for (;;) {
    if (!next_line(in)) return Got::end;
    if (!blank_line(in.line)) break;
  }
  if (!header_line(in.line)) {
    fault.line = in.number;
    fault.message = "expected '# STOCKHOLM 1.0' to open an alignment";
    return Got::fatal;
  }
  out.line = in.number;

  Rows rows(out.rows);
  // "#=GS NAME DE TEXT" lines, applied once every row is known: they often
  // come before the rows they describe.
  std::vector<std::pair<std::string, std::string>> descriptions;
  auto malformed = [&](std::string message) {
    fault.line = in.number;
    fault.message = std::move(message);
    skip_alignment(in);
    return Got::fault;
  };

  for (;;) {
    if (!next_line(in)) {
      fault.line = out.line;
      fault.message = "the alignment has no closing '//'";
      return Got::fault;
    }
    std::string_view line = in.line;
    if (blank_line(line)) {
      if (rows.at > 0) rows.first_block = false;
      rows.at = 0;
      continue;
    }
    if (line[0] == '#') {
      if (starts_with(line, "# STOCKHOLM")) {
        fault.line = out.line;
        fault.message = "the alignment has no closing '//'";
        unread_line(in);
        return Got::fault;
      }
      std::string_view name, text;
      if (description_line(line, name, text))
        descriptions.emplace_back(std::string(name), std::string(text));
      continue;
    }
    if (starts_with(line, "//")) break;

    std::string_view name, piece;
    split_row_line(line, name, piece);
    if (piece.empty())
      return malformed(quoted(name) + " has no row on this line");
    bool as_judged;
    std::size_t refused = first_refused(piece, as_judged);
    if (refused < piece.size() && blank(piece[refused]))
      return malformed("after the row of " + quoted(name) +
                       " comes more than a row");
    if (most_rows > 0 && out.rows.size() == most_rows &&
        rows.lookup(name) == out.rows.size()) {
      // The block's lines name its rows, one each, through a blank line,
      // the closing "//" or the first row named again.
      std::size_t count = most_rows + 1;
      const std::string first = out.rows[0].id;
      bool passed = false;  // through its "//", or to the next header
      while (!passed && next_line(in)) {
        std::string_view next = in.line;
        if (header_line(next)) unread_line(in);
        passed = header_line(next) || starts_with(next, "//");
        if (passed || blank_line(next)) break;
        if (next[0] == '#') continue;
        std::string_view other, row_text;
        split_row_line(next, other, row_text);
        if (other == first) break;
        ++count;
      }
      if (!passed) skip_alignment(in);
      return refuse_rows(out, count, most_rows, fault);
    }
    std::size_t row = rows.find(name);
    if (rows.first_block) rows.order.push_back(row);
    ++rows.at;
    std::string& text = out.rows[row].text;
    if (refused < piece.size())
      return malformed(std::string("character '") + piece[refused] +
                       "' in the row of " + quoted(name) + ", column " +
                       std::to_string(text.size() + refused + 1));
    if (piece.size() > max_row_columns - text.size())
      return malformed(row_too_long_message("the row of " + quoted(name)));
    text.append(piece.data(), piece.size());
    rows.last_line[row] = in.number;
  }

  for (const auto& [name, text] : descriptions) {
    std::size_t row = rows.lookup(name);
    if (row == out.rows.size()) continue;
    std::string& description = out.rows[row].description;
    if (!description.empty()) description += ' ';
    description += text;
  }
  const std::vector<Row>& all = out.rows;
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (all[i].text.size() != all[0].text.size()) {
      fault.line = rows.last_line[i];
      fault.message = "the row of " + quoted(all[i].id) + " has " +
                      std::to_string(all[i].text.size()) +
                      " columns, the row of " + quoted(all[0].id) + " " +
                      std::to_string(all[0].text.size());
      return Got::fault;
    }
  }
  return Got::item;
}

std::size_t read_stockholm_in_place(char* bytes, std::size_t size, long& line,
                                    AlignmentInPlace& out) {
  out.rows.clear();
  out.columns = 0;
  out.line = 0;
  NameSlots names(out.rows.get_allocator().resize);
  auto id_of = [&out](std::size_t row) { return out.rows[row].id; };
  long number = line;
  char* at = bytes;
  char* const end = bytes + size;
  // The name of the row line after a row line, and its hash; empty when that
  // line holds no row.
  std::string_view ahead;
  std::uint32_t ahead_hash = 0;
  while (at < end) {
    // The next line, as next_line gives it.
    char* feed = static_cast<char*>(
        std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    char* line_end = feed ? feed : end;
    std::string_view text(at, static_cast<std::size_t>(line_end - at));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    at = feed ? feed + 1 : end;
    ++number;

    if (out.line == 0) {  // before the header
      if (blank_line(text)) continue;
      if (!header_line(text)) return 0;
      out.line = number;
      continue;
    }
    if (blank_line(text)) continue;
    if (text[0] == '#') {
      std::string_view name, description;
      if (header_line(text) || description_line(text, name, description))
        return 0;
      continue;
    }
    if (starts_with(text, "//")) {
      if (out.rows.size() < 2) return 0;
      line = number;
      return static_cast<std::size_t>(at - bytes);
    }
    std::string_view name, piece;
    split_row_line(text, name, piece);
    std::uint32_t hash =
        name.data() == ahead.data() && name.size() == ahead.size()
            ? ahead_hash
            : NameSlots::hash_of(name);
    // The next line's name is hashed now and its slot fetched, so that the
    // fetch, a miss in a table of megabytes, overlaps this row's check.
    ahead = leading_word(at, end);
    if (ahead.empty() || ahead[0] == '#' || ahead[0] == '/') {
      ahead = {};  // no row's name
    } else {
      ahead_hash = NameSlots::hash_of(ahead);
      names.prefetch(ahead_hash);
    }
    bool as_judged;
    if (piece.empty() || first_refused(piece, as_judged) < piece.size())
      return 0;
    if (piece.size() > max_row_columns) return 0;
    if (out.rows.empty())
      out.columns = piece.size();
    else if (piece.size() != out.columns)
      return 0;
    // A name met again is a row in pieces.
    if (names.find_or_add(name, hash, out.rows.size(), id_of) < out.rows.size())
      return 0;
    // Each row line holds a name, a blank and the row: there are at most
    // this many, and a large alignment's row vector is not grown and copied.
    if (out.rows.empty() && out.columns >= 16) {
      out.rows.reserve(size / (out.columns + 2));
      names.reserve(out.rows.capacity());
    }
    out.rows.push_back(
        RowInPlace{name, bytes + (piece.data() - bytes), as_judged});
    name_range(name, out.rows.back().start, out.rows.back().end);
  }
  return 0;  // no "//"
}

namespace {

bool stockholm_lines(std::string_view line, std::string_view) {
  return starts_with(line, "# STOCKHOLM");
}

}  // namespace

const FormatReader stockholm_reader =
    alignment_reader(stockholm_lines, read_alignment_of<read_stockholm>,
                     Format::unknown, read_stockholm_in_place);

}  // namespace hcapair
