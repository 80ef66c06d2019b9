// The GCG MSF reader: the header up to its "//" line, whose Name: lines name
// the rows in order, then blocks of rows, each a name and residues in groups
// of ten, with '.' and '~' for gaps. Clustal Omega, T-Coffee and EMBOSS put
// a ruler of column numbers above each block; Kalign writes none, and calls
// proteins "!!NA_MULTIPLE_ALIGNMENT" and "Type: N", so the type is not read.
// One alignment per file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A ruler above a block: nothing but column numbers.
bool ruler_line(const std::vector<std::string_view>& words) {
  long number = 0;
  for (std::string_view word : words)
    if (!whole_number(word, number)) return false;
  return !words.empty();
}

// Whether a first line names GCG MSF: "!!AA_MULTIPLE_ALIGNMENT",
// "!!NA_MULTIPLE_ALIGNMENT", "PileUp", or an "MSF: ... Check:" line.
bool msf_lines(std::string_view line, std::string_view) {
  // "NAME  MSF: 154  Type: P  DATE  Check: 5643  ..", closed by its "..".
  std::string_view whole = trimmed(line);
  bool msf_line = !starts_with(whole, ">") && has(whole, "MSF:") &&
                  has(whole, "Check:") && whole.size() >= 2 &&
                  whole.substr(whole.size() - 2) == "..";
  return starts_with(line, "!!AA_MULTIPLE_ALIGNMENT") ||
         starts_with(line, "!!NA_MULTIPLE_ALIGNMENT") || whole == "PileUp" ||
         msf_line;
}

// The first row, in the header's order, whose name a row before it has, or
// npos. The names are looked up once the header is read, in a table sized
// for them all, each lookup's slot asked for well ahead: with hundreds of
// thousands of names the table is out of cache, and one lookup a Name: line
// as it is read waited on memory at every line.
std::size_t first_named_twice(const std::vector<Row>& rows) {
  std::vector<std::uint32_t> hashes(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    hashes[i] = RowIdSet::hash_of(rows[i].id);
  RowIdSet names;
  names.reserve(rows.size());
  constexpr std::size_t ahead = 16;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + ahead < rows.size()) names.prefetch(hashes[i + ahead]);
    if (names.has(rows, rows[i].id, hashes[i])) return i;
    names.add(i, hashes[i]);
  }
  return std::string::npos;
}

// The residues of a row line after its name, its blanks dropped, into `out`
// (room for rest.size() + 8 bytes), and their count. At the first byte no
// row may hold, `wrong` is its place in `rest` and the count is of those
// before it; otherwise `wrong` is npos. Eight bytes at a time: each load is
// checked and stored whole up to its first blank, and a group of ten with
// its blank is taken at once, so that where the next load begins is known
// ahead rather than waited for.
std::size_t squeeze_row(std::string_view rest, char* out, std::size_t& wrong) {
  wrong = std::string::npos;
  std::size_t count = 0, at = 0;
  // Whether the `size` bytes from `at` are all row characters; at the first
  // that is not, `wrong` and `count` say where.
  auto each_kept = [&](std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
      if (!row_character(rest[at + i])) {
        wrong = at + i;
        count += i;
        return false;
      }
    return true;
  };
  // The blanks between the name and the first group, a load each else.
  while (at < rest.size() && blank(rest[at])) ++at;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The first byte in memory is the word's lowest. Bytes past those kept
  // count as capitals for the check.
  constexpr std::uint64_t capitals = 0x4141414141414141;  // "AAAAAAAA"
  std::uint64_t judged;
  for (; at + 8 <= rest.size();) {
    std::uint64_t word = eight_bytes(rest.data() + at);
    std::uint64_t blanks = either_in_eight(rest.data() + at, ' ', '\t');
    if (blanks == 0 && at + 16 <= rest.size()) {
      // Ten bytes and a blank after them (GCG's groups of ten).
      std::uint64_t more = eight_bytes(rest.data() + at + 8);
      std::uint64_t more_blanks =
          either_in_eight(rest.data() + at + 8, ' ', '\t');
      if ((more_blanks & 0x808080) == 0x800000) {
        constexpr std::uint64_t two = 0xFFFF;
        if ((!judge_eight(word, judged) ||
             !judge_eight((more & two) | (capitals & ~two), judged)) &&
            !each_kept(10))
          return count;
        std::memcpy(out + count, &word, sizeof word);
        std::memcpy(out + count + 8, &more, sizeof more);
        count += 10;
        at += 11;
        continue;
      }
    }
    std::size_t kept =
        blanks == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(blanks)) / 8;
    std::uint64_t mask =
        kept == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * kept)) - 1;
    if (!judge_eight((word & mask) | (capitals & ~mask), judged) &&
        !each_kept(kept))
      return count;
    std::memcpy(out + count, &word, sizeof word);
    count += kept;
    at += kept == 8 ? 8 : kept + 1;
  }
#endif
  for (; at < rest.size(); ++at) {
    char c = rest[at];
    if (blank(c)) continue;
    if (!each_kept(1)) return count;
    out[count++] = c;
  }
  return count;
}

const std::vector<std::string_view>& words_of(
    std::string_view line, std::vector<std::string_view>& words) {
  split_words(line, words);
  return words;
}

}  // namespace

Got read_msf(LineReader& in, Alignment& out, Fault& fault,
             std::size_t most_rows) {
  out = Alignment{};
  std::string_view first;
  if (!first_filled_line(in, first)) return Got::end;
  if (!msf_lines(first, {})) {
    fault.line = in.number;
    fault.message =
        "a GCG MSF file opens with a !!AA_MULTIPLE_ALIGNMENT, "
        "!!NA_MULTIPLE_ALIGNMENT, PileUp or MSF: line";
    return Got::fatal;
  }
  out.line = in.number;

  // The header: the MSF: line, then a Name: line per row, up to "//".
  std::vector<Row>& rows = out.rows;
  std::vector<long> lengths;     // per row: its Len:, or -1 for none
  std::vector<long> name_lines;  // per row: the line of its Name:
  std::vector<std::string_view> words;
  // A name named twice is the fault of the header, unless another comes
  // before it: at each fault of the header and at its end, the names so
  // far are looked up, the Name: line at fault among them.
  auto named_twice = [&]() {
    std::size_t twice = first_named_twice(rows);
    if (twice == std::string::npos) return false;
    fault_to_end(in, fault, name_lines[twice],
                 quoted(rows[twice].id) + " is named twice in the header");
    return true;
  };
  bool msf_line = has(first, "MSF:");
  for (;;) {
    if (!next_line(in)) {
      if (named_twice()) return Got::fault;
      return fault_to_end(in, fault, in.number,
                          "the GCG MSF header has no \"//\" line before the "
                          "alignment");
    }
    std::string_view line = trimmed(in.line);
    if (starts_with(line, "//")) {
      if (named_twice()) return Got::fault;
      break;
    }
    if (has(line, "MSF:")) msf_line = true;
    if (!starts_with(line, "Name:")) continue;
    split_words(line.substr(5), words);
    if (words.empty()) {
      if (named_twice()) return Got::fault;
      return fault_to_end(in, fault, in.number,
                          "this Name: line names no sequence");
    }
    rows.emplace_back();
    rows.back().id = std::string(words[0]);
    name_lines.push_back(in.number);
    if (most_rows > 0 && rows.size() > most_rows) {
      if (named_twice()) return Got::fault;
      std::size_t count = most_rows + 1;
      while (next_line(in) && !starts_with(trimmed(in.line), "//"))
        if (starts_with(trimmed(in.line), "Name:")) ++count;
      skip_to_end(in);
      return refuse_rows(out, count, most_rows, fault);
    }
    long length = -1;
    for (std::size_t i = 1; i + 1 < words.size(); ++i)
      if (words[i] == "Len:" && !whole_number(words[i + 1], length)) {
        if (named_twice()) return Got::fault;
        return fault_to_end(
            in, fault, in.number,
            "the Len: of " + quoted(words[0]) + " is not a number");
      }
    // Room for the row as its Len: gives it (Kalign's is one short).
    if (length > 0)
      rows.back().text.reserve(
          std::min<std::size_t>(static_cast<std::size_t>(length) + 1, 4096));
    lengths.push_back(length);
  }
  if (!msf_line)
    return fault_to_end(in, fault, in.number,
                        "the GCG MSF header has no MSF: line before \"//\"");
  if (rows.empty())
    return fault_to_end(in, fault, in.number,
                        "the GCG MSF header names no sequence (Name: lines)");

  // The blocks: every row once each, in the header's order.
  std::vector<long> last_line(rows.size(), 0);
  std::size_t in_block = 0;  // rows of the current block so far
  long block_end = 0;        // the line of the current block's latest row
  auto close_block = [&]() -> bool {
    if (in_block == 0 || in_block == rows.size()) {
      in_block = 0;
      return true;
    }
    fault.line = block_end;
    fault.message = "this block ends after " + std::to_string(in_block) +
                    " of the header's " + std::to_string(rows.size()) +
                    " sequences: " + quoted(rows[in_block].id) + " is missing";
    return false;
  };
  std::string residues;  // a row line's residues, blanks dropped
  while (next_line(in)) {
    if (blank_line(in.line)) {
      if (!close_block()) return skip_to_end(in);
      continue;
    }
    if (in_block == rows.size()) {
      if (!close_block()) return skip_to_end(in);
    }
    std::string_view line = in.line;
    std::size_t name_end = 0;
    std::string_view name = next_word(line, name_end);
    if (name != rows[in_block].id) {
      if (in_block == 0 && ruler_line(words_of(line, words))) continue;
      return fault_to_end(in, fault, in.number,
                          "expected the row of " + quoted(rows[in_block].id) +
                              " here, in the header's order, not " +
                              quoted(name));
    }
    Row& row = rows[in_block];
    if (in_block + rows_fetched_ahead < rows.size())
      prefetch_row_end(rows[in_block + rows_fetched_ahead]);
    std::string_view rest = line.substr(name_end);
    if (rest.size() <= max_row_columns - row.text.size()) {
      // The row cannot grow too long here: its residues are taken in one
      // walk of the line, not word by word.
      if (residues.size() < rest.size() + 8) residues.resize(rest.size() + 8);
      std::size_t wrong;
      std::size_t count = squeeze_row(rest, &residues[0], wrong);
      if (wrong != std::string::npos)
        return fault_to_end(in, fault, in.number,
                            std::string("character '") + rest[wrong] +
                                "' in the row of " + quoted(row.id) +
                                ", column " +
                                std::to_string(row.text.size() + count + 1));
      row.text.append(residues.data(), count);
    } else {
      // Word by word, so that a character no row holds is told before the
      // row grows too long only when it comes first.
      split_words(rest, words);
      for (std::string_view piece : words) {
        for (std::size_t i = stored_run_end(piece, 0); i < piece.size(); ++i)
          if (!row_character(piece[i]))
            return fault_to_end(in, fault, in.number,
                                std::string("character '") + piece[i] +
                                    "' in the row of " + quoted(row.id) +
                                    ", column " +
                                    std::to_string(row.text.size() + i + 1));
        if (piece.size() > max_row_columns - row.text.size())
          return fault_to_end(
              in, fault, in.number,
              row_too_long_message("the row of " + quoted(row.id)));
        row.text.append(piece.data(), piece.size());
      }
    }
    last_line[in_block] = in.number;
    block_end = in.number;
    ++in_block;
  }
  if (!close_block()) return Got::fault;

  for (std::size_t i = 0; i < rows.size(); ++i) {
    long columns = static_cast<long>(rows[i].text.size());
    // Fewer columns than Len: says is a file cut short at a block's end.
    // More is Kalign's: its Len: is one short of every row.
    if (lengths[i] >= 0 && columns < lengths[i]) {
      fault.line = last_line[i] > 0 ? last_line[i] : name_lines[i];
      fault.message =
          "the row of " + quoted(rows[i].id) + " has " +
          std::to_string(columns) +
          " columns, fewer than its Len: " + std::to_string(lengths[i]);
      return Got::fault;
    }
    if (columns != static_cast<long>(rows[0].text.size())) {
      fault.line = last_line[i] > 0 ? last_line[i] : name_lines[i];
      fault.message = "the row of " + quoted(rows[i].id) + " has " +
                      std::to_string(columns) + " columns, the row of " +
                      quoted(rows[0].id) + " " +
                      std::to_string(rows[0].text.size());
      return Got::fault;
    }
  }
  return Got::item;
}

const FormatReader msf_reader =
    alignment_reader(msf_lines, read_alignment_of<read_msf>);

}  // namespace hcapair
