// The Stockholm reader: the alignments that Pfam, hmmalign and jackhmmer -A
// write, each from "# STOCKHOLM 1.0" to "//", one per call; rows gathered
// from interleaved blocks, descriptions from "#=GS NAME DE", ranges from
// NAME/START-END.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alignment/stored_bytes.h"
#include "pairs/pairs.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// The next blank-separated word of `line` from `at`, moving `at` past it;
// empty when none is left.
std::string_view next_word(std::string_view line, std::size_t& at) {
  while (at < line.size() && blank(line[at])) ++at;
  std::size_t start = at;
  while (at < line.size() && !blank(line[at])) ++at;
  return line.substr(start, at - start);
}

// A whole positive number, or 0.
long number_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 15) return 0;
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The residue range a NAME/START-END name gives; left at 0 when the name
// has no such suffix or it is not a forward range of residues.
void range_of(std::string_view name, Row& row) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return;
  std::string_view range = name.substr(slash + 1);
  std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return;
  long start = number_of(range.substr(0, dash));
  long end = number_of(range.substr(dash + 1));
  if (start < 1 || end < start) return;
  row.start = start;
  row.end = end;
}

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
  // Rows by name, for the first block and the lines out of its order: open
  // addressing over the rows' own ids, as a node per name would cost an
  // allocation and a cache miss more for each of 100,000 rows.
  std::vector<std::size_t> hashes;   // per row: the hash of its id
  std::vector<std::uint32_t> slots;  // a row + 1, or 0 when free; a power
                                     // of two, at most half of it taken

  // The slot that holds `name`'s row, or the free slot where it would go.
  std::size_t slot_of(std::string_view name, std::size_t hash) const {
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      std::uint32_t taken = slots[i];
      if (taken == 0) return i;
      if (hashes[taken - 1] == hash && rows[taken - 1].id == name) return i;
    }
  }

  void grow() {
    slots.assign(slots.empty() ? 64 : slots.size() * 2, 0);
    std::size_t mask = slots.size() - 1;
    for (std::size_t row = 0; row < hashes.size(); ++row) {
      std::size_t i = hashes[row] & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = static_cast<std::uint32_t>(row + 1);
    }
  }

  // The row named `name`; rows.size() when there is none.
  std::size_t lookup(std::string_view name) const {
    if (slots.empty()) return rows.size();
    std::uint32_t taken =
        slots[slot_of(name, std::hash<std::string_view>{}(name))];
    return taken == 0 ? rows.size() : taken - 1;
  }

  // The row named `name`, added as the last row when there is none.
  std::size_t find(std::string_view name) {
    if (!first_block && at < order.size() && rows[order[at]].id == name)
      return order[at];
    if ((rows.size() + 1) * 2 > slots.size()) grow();
    std::size_t hash = std::hash<std::string_view>{}(name);
    std::size_t i = slot_of(name, hash);
    if (slots[i] != 0) return slots[i] - 1;
    std::size_t row = rows.size();
    slots[i] = static_cast<std::uint32_t>(row + 1);
    hashes.push_back(hash);
    rows.emplace_back();
    rows.back().id = std::string(name);
    range_of(name, rows.back());
    last_line.push_back(0);
    return row;
  }
};

}  // namespace

Got read_stockholm(LineReader& in, Alignment& out, Fault& fault) {
  out.rows.clear();
  out.line = 0;
  for (;;) {
    if (!next_line(in)) return Got::end;
    if (!blank_line(in.line)) break;
  }
  std::string_view header = in.line;
  if (starts_with(header, "\xEF\xBB\xBF")) header.remove_prefix(3);
  if (!starts_with(header, "# STOCKHOLM")) {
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
      if (starts_with(line, "#=GS")) {
        std::size_t at = 4;
        std::string_view name = next_word(line, at);
        if (next_word(line, at) == "DE") {
          std::size_t text = line.find_first_not_of(" \t", at);
          std::size_t last = line.find_last_not_of(" \t");
          if (!name.empty() && text != std::string_view::npos)
            descriptions.emplace_back(
                std::string(name),
                std::string(line.substr(text, last + 1 - text)));
        }
      }
      continue;
    }
    if (starts_with(line, "//")) break;

    std::size_t at = 0;
    std::string_view name = next_word(line, at);
    // The row is the rest of the line: a row line is mostly row, so it is
    // checked in one pass, and a blank inside it found there.
    while (at < line.size() && blank(line[at])) ++at;
    std::string_view piece = line.substr(at);
    while (!piece.empty() && blank(piece.back())) piece.remove_suffix(1);
    if (piece.empty())
      return malformed(quoted(name) + " has no row on this line");
    std::size_t refused = 0;
    for (std::uint64_t capitals; refused < piece.size();) {
      // Mostly capitals and '-', eight at a time.
      if (refused + 8 <= piece.size() &&
          all_stored(eight_bytes(piece.data() + refused), capitals))
        refused += 8;
      else if (row_character(piece[refused]))
        ++refused;
      else
        break;
    }
    if (refused < piece.size() && blank(piece[refused]))
      return malformed("after the row of " + quoted(name) +
                       " comes more than a row");
    std::size_t row = rows.find(name);
    if (rows.first_block) rows.order.push_back(row);
    ++rows.at;
    std::string& text = out.rows[row].text;
    if (refused < piece.size())
      return malformed(std::string("character '") + piece[refused] +
                       "' in the row of " + quoted(name) + ", column " +
                       std::to_string(text.size() + refused + 1));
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

}  // namespace hcapair
