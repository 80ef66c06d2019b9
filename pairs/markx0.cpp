// EMBOSS markx0 output (stretcher's and matcher's default, -aformat markx0
// of any aligner): the header of the pair format, then blocks of a ruler, a
// "NAME ROW" line, a markup line, the other "NAME ROW" line and its ruler.
// Row lines carry no residue numbers: the rulers' numbers, each ending over
// the residue it numbers, give the ranges, and every one is checked, so that
// a lost block is a fault rather than a shifted range.
#include <string>
#include <string_view>

#include "pairs/emboss.h"
#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Blanks and digits only, or nothing: a ruler (its numbers may be none).
bool ruler_line(std::string_view line) {
  for (char c : line)
    if (!blank(c) && (c < '0' || c > '9')) return false;
  return true;
}

// One sequence's rows as the blocks give them.
struct Track {
  Row* row = nullptr;
  long residues = 0;  // in the blocks so far
  long start = 0;     // its first residue's number; 0 until a ruler gives it
};

// A block's row: where it begins on its line, and its text.
struct BlockRow {
  std::size_t column = 0;
  std::string_view text;
};

// Parses the current line, "NAME ROW", as `track`'s; a message when it is
// not one.
std::string row_line(const LineReader& in, const Track& track, BlockRow& out) {
  const Row& row = *track.row;
  FirstWords word = first_words(in.line);
  if (word.size() != 2)
    return "expected the row line of '" + row.id + "' (name, row), found " +
           quoted_text(trimmed(in.line));
  // The name is cut to six characters.
  std::string_view name = word[0];
  if (name.size() > row.id.size() || row.id.compare(0, name.size(), name))
    return "the row line names '" + std::string(name) + "' where '" + row.id +
           "' was due";
  out.text = word[1];
  out.column = static_cast<std::size_t>(out.text.data() - in.line.data());
  for (char c : out.text)
    if (!row_character(c))
      return std::string("character '") + c + "' in the row of '" + row.id +
             "'";
  if (out.text.size() > max_row_columns - row.text.size())
    return row_too_long_message("the row of '" + row.id + "'");
  return {};
}

// Checks the numbers of `ruler` against the block's row and adds the row to
// `track`; a message when a number stands over no residue or over one of
// another number.
std::string add_block(Track& track, const BlockRow& block,
                      std::string_view ruler) {
  Row& row = *track.row;
  // The residues of block.text before `counted`, counted on from number to
  // number: the ruler's numbers stand left to right.
  std::size_t counted = 0;
  long residues = 0;
  for (std::size_t at = 0; at < ruler.size();) {
    if (blank(ruler[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < ruler.size() && !blank(ruler[end])) ++end;
    long number = 0;
    if (!whole_number(ruler.substr(at, end - at), number))
      return "a ruler number too long";
    // The number's last digit stands over its residue.
    std::size_t column = end - 1;
    bool over_residue = column >= block.column &&
                        column < block.column + block.text.size() &&
                        !is_gap(block.text[column - block.column]);
    if (!over_residue)
      return "the ruler's " + std::to_string(number) +
             " stands over no residue of '" + row.id + "'";
    for (; counted <= column - block.column; ++counted)
      if (!is_gap(block.text[counted])) ++residues;
    long before = track.residues + residues;
    long start = number - before + 1;
    // A start below 1 would read as "no range" (0) or a range past the
    // sequence's first residue.
    if (start < 1)
      return "the ruler's " + std::to_string(number) +
             " stands over a residue with " + std::to_string(before - 1) +
             " before it in '" + row.id + "'";
    if (track.start == 0) track.start = start;
    if (start != track.start)
      return "the ruler's " + std::to_string(number) + " stands over residue " +
             std::to_string(track.start + before - 1) + " of '" + row.id + "'";
    at = end;
  }
  for (; counted < block.text.size(); ++counted)
    if (!is_gap(block.text[counted])) ++residues;
  track.residues += residues;
  row.text.append(block.text);
  return {};
}

std::string markx0_blocks(LineReader& in, Pair& out) {
  Track a{&out.a}, b{&out.b};
  std::string ruler;      // the line above the next row line
  std::string under_row;  // the other row's text, while its ruler is read
  for (;;) {
    if (!next_line(in)) break;
    if (!in.line.empty() && in.line[0] == '#') {
      unread_line(in);
      break;
    }
    if (ruler_line(in.line)) {
      ruler = std::string(in.line);
      continue;
    }
    BlockRow row_a, row_b;
    std::string message = row_line(in, a, row_a);
    if (!message.empty()) return message;
    message = add_block(a, row_a, ruler);
    if (!message.empty()) return message;
    ruler.clear();
    // The markup line, blanks and marks under the row (empty when trailing
    // blanks were cut), then the other row.
    if (!next_line(in) || !(in.line.empty() || blank(in.line[0])) ||
        !next_line(in) || in.line.empty() || blank(in.line[0]) ||
        in.line[0] == '#')
      return "the block ends after the row of '" + out.a.id + "'";
    message = row_line(in, b, row_b);
    if (!message.empty()) return message;
    if (row_a.text.size() != row_b.text.size())
      return "the rows of this block differ in length (" +
             std::to_string(row_a.text.size()) + " and " +
             std::to_string(row_b.text.size()) + " columns)";
    // The other row's ruler is the line under it; reading it moves the
    // row's line out of reach.
    under_row.assign(row_b.text);
    row_b.text = under_row;
    std::string_view under;
    if (next_line(in)) {
      if (ruler_line(in.line))
        under = in.line;
      else
        unread_line(in);
    }
    message = add_block(b, row_b, under);
    if (!message.empty()) return message;
  }
  for (const Track* track : {&a, &b}) {
    if (track->start == 0 || track->residues == 0) continue;
    track->row->start = track->start;
    track->row->end = track->start + track->residues - 1;
  }
  return {};
}

}  // namespace

Got read_markx0(LineReader& in, Pair& out, Fault& fault) {
  return read_emboss_layout(in, out, fault, markx0_blocks);
}

bool markx0_banner(LineReader& in) {
  // "########################################", "# Program: stretcher",
  // ..., "# Align_format: markx0", ..., and the same line of '#' again.
  if (!next_line(in)) return false;
  if (!starts_with(in.line, "########")) {
    unread_line(in);
    return false;
  }
  bool markx0 = false;
  while (next_line(in)) {
    std::string_view line = in.line;
    if (starts_with(line, "########")) break;
    if (!starts_with(line, "#") || starts_with(line, "# Aligned_sequences:")) {
      unread_line(in);
      break;
    }
    if (starts_with(line, "# Align_format:"))
      markx0 = trimmed(line.substr(15)) == "markx0";
  }
  return markx0;
}

// Its first lines are the pair format's: the EMBOSS reader tells it by its
// banner.
const FormatReader markx0_reader =
    pair_reader(nullptr, read_pair_of<read_markx0>);

}  // namespace hcapair
