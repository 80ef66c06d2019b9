// EMBOSS pair and srspair output (needle, water, stretcher, matcher): each
// call reads one pair, from its "# Aligned_sequences:" header through its
// blocks of "NAME START ROW END" lines. A report whose banner names markx0
// is read as markx0 (pairs/markx0.cpp).
#include "pairs/emboss.h"

#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Leaves the next pair's "# Aligned_sequences:" line to be read next.
void skip_pair(LineReader& in) {
  while (next_line(in)) {
    if (starts_with(in.line, "# Aligned_sequences:")) {
      unread_line(in);
      return;
    }
  }
}

// A fault at the current line: the pair is given up, and the line itself
// is read again while looking for the next pair, as it may open it.
Got pair_fault(LineReader& in, std::string message, Fault& fault) {
  fault.line = in.number;
  fault.message = std::move(message);
  if (!in.ended) unread_line(in);
  skip_pair(in);
  return Got::fault;
}

// Adds the current line, "NAME START ROW END", to `track`; false with
// `message` set when it is not such a line of this sequence.
bool add_row_line(const LineReader& in, RowTrack& track, std::string& message) {
  Row& row = *track.row;
  FirstWords word = first_words(in.line);
  long start = 0, end = 0;
  if (word.size() != 4 || !whole_number(word[1], start) ||
      !whole_number(word[3], end)) {
    message = "expected the row line of '" + row.id +
              "' (name, start, row, end), found " +
              quoted_text(trimmed(in.line));
    return false;
  }
  // The name in a row line may be cut to a fixed width.
  std::string_view name = word[0];
  if (name.size() > row.id.size() || row.id.compare(0, name.size(), name)) {
    message = "the row line names '" + std::string(name) + "' where '" +
              row.id + "' was due";
    return false;
  }
  std::string_view text = word[2];
  return add_segment(
      track, text, start, end, [&row] { return "the row of '" + row.id + "'"; },
      message);
}

// The header lines "# KEY: VALUE" up to the first line that is not one.
// False with `message` set, and `line` the line to blame, when they do not
// name the two sequences or state a figure twice.
bool read_header(LineReader& in, Pair& out, std::string& message,
                 long& line_to_blame) {
  static const char* const kept[] = {"Length", "Identity", "Similarity", "Gaps",
                                     "Score"};
  bool named[2] = {false, false};
  while (next_line(in)) {
    std::string_view line = in.line;
    if (line.empty() || line[0] != '#' ||
        starts_with(line, "# Aligned_sequences:")) {
      unread_line(in);
      break;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = trimmed(line.substr(1, colon - 1));
    std::string_view value = trimmed(line.substr(colon + 1));
    if (key == "1" || key == "2") {
      Row& row = key == "1" ? out.a : out.b;
      std::size_t space = value.find_first_of(" \t");
      row.id = std::string(value.substr(0, space));
      if (space != std::string_view::npos)
        row.description = std::string(trimmed(value.substr(space)));
      named[key == "1" ? 0 : 1] = !row.id.empty();
      continue;
    }
    for (const char* name : kept) {
      if (key != name) continue;
      // Each is stated once a pair: a second one is no header of EMBOSS's,
      // and a file of them would grow the figures without bound.
      for (const Figure& figure : out.figures)
        if (figure.name == name) {
          message = std::string("the header states its ") + name + " twice";
          line_to_blame = in.number;
          return false;
        }
      out.figures.push_back({name, std::string(value)});
    }
  }
  if (!named[0] || !named[1]) {
    message = std::string("the header names no sequence ") +
              (named[0] ? "2" : "1") + " (a '# " + (named[0] ? "2" : "1") +
              ": ID' line)";
    return false;
  }
  return true;
}

// The blocks of the pair format: "NAME START ROW END" lines, a markup line
// between the two.
std::string pair_blocks(LineReader& in, Pair& out) {
  RowTrack a{&out.a}, b{&out.b};
  std::string message;
  for (;;) {
    if (!next_line(in)) break;
    if (blank_line(in.line)) continue;
    if (in.line[0] == '#') {
      unread_line(in);
      break;
    }
    if (!add_row_line(in, a, message)) return message;
    // The markup line between the two rows begins with blanks (or is empty
    // when trailing blanks were cut); a row line does not.
    if (next_line(in) && (in.line.empty() || blank(in.line[0]))) next_line(in);
    if (in.ended || in.line.empty() || in.line[0] == '#')
      return "the block ends after the row of '" + out.a.id + "'";
    if (!add_row_line(in, b, message)) return message;
    if (a.columns != b.columns)
      return "the rows of this block differ in length (" +
             std::to_string(a.columns) + " and " + std::to_string(b.columns) +
             " columns)";
  }
  return {};
}

}  // namespace

Got read_emboss_layout(LineReader& in, Pair& out, Fault& fault,
                       ReadBlocks blocks) {
  constexpr std::string_view opening = "# Aligned_sequences:";
  clear_pair(out);
  // The program's header, and the '#' lines between pairs, say nothing of
  // the pairs.
  for (;;) {
    if (!next_line(in)) return Got::end;
    if (starts_with(in.line, opening)) break;
    if (!blank_line(in.line) && in.line[0] != '#')
      return pair_fault(in,
                        "a row line outside a pair: no '# Aligned_sequences:' "
                        "line before it",
                        fault);
  }
  out.line = in.number;
  std::string_view count =
      trimmed(std::string_view(in.line).substr(opening.size()));
  if (count != "2") {
    fault.line = in.number;
    fault.message = "the alignment holds " + std::string(count) +
                    " sequences; a pair holds 2";
    skip_pair(in);
    return Got::fault;
  }
  std::string message;
  long line_to_blame = out.line;
  if (!read_header(in, out, message, line_to_blame)) {
    fault.line = line_to_blame;
    fault.message = message;
    skip_pair(in);
    return Got::fault;
  }
  message = blocks(in, out);
  if (!message.empty()) return pair_fault(in, message, fault);
  if (out.a.text.empty()) {
    fault.line = out.line;
    fault.message = "the pair has no rows";
    return Got::fault;
  }
  // A pair cut short after its first blocks leaves rows that look whole; the
  // header's Length is the alignment's columns, gaps included.
  for (const Figure& figure : out.figures) {
    long columns = 0;
    if (figure.name == "Length" && whole_number(figure.value, columns) &&
        out.a.text.size() != static_cast<std::size_t>(columns)) {
      fault.line = out.line;
      fault.message =
          "the pair's rows have " + std::to_string(out.a.text.size()) +
          " columns, where its header's Length gives " + figure.value;
      return Got::fault;
    }
  }
  return Got::item;
}

Got read_emboss(LineReader& in, Pair& out, Fault& fault) {
  return read_emboss_layout(in, out, fault, pair_blocks);
}

namespace {

// Whether the report's banner, read before its first pair, names markx0,
// whose first lines are the pair format's.
struct EmbossPlace {
  bool banner_read = false;
  bool markx0 = false;
};

Got read_emboss_report(LineReader& in, EmbossPlace& place, Pair& out,
                       Fault& fault) {
  if (!place.banner_read) {
    place.banner_read = true;
    place.markx0 = markx0_banner(in);
  }
  if (!place.markx0) return read_emboss(in, out, fault);
  Got got = read_markx0(in, out, fault);
  out.format = Format::markx0;  // what the file is read as
  return got;
}

bool emboss_lines(std::string_view line, std::string_view second) {
  return starts_with(line, "########################################") &&
         (starts_with(second, "# Program:") ||
          starts_with(second, "# Aligned_sequences:"));
}

}  // namespace

const FormatReader emboss_reader =
    pair_reader(emboss_lines, read_pair_in<EmbossPlace, read_emboss_report>,
                make_place<EmbossPlace>, free_place<EmbossPlace>);

}  // namespace hcapair
