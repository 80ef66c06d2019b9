// The Clustal reader: the blocks that Clustal Omega, MAFFT, MUSCLE, Kalign
// and PROBCONS write under their first line, one alignment per file, with
// the residue counts at line ends and the conservation lines left out.
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// A line of conservation marks under a block: it begins with a blank (the id
// column is empty) and holds nothing but blanks and '*', ':', '.'.
bool conservation_line(std::string_view line) {
  if (line.empty() || !blank(line[0])) return false;
  for (char c : line)
    if (!blank(c) && c != '*' && c != ':' && c != '.') return false;
  return true;
}

bool all_digits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether a first line names Clustal: "CLUSTAL", "MUSCLE", or Kalign's and
// PROBCONS's "... multiple sequence alignment".
bool clustal_lines(std::string_view line, std::string_view) {
  if (starts_with(line, "CLUSTAL") || starts_with(line, "MUSCLE")) return true;
  // "Kalign (3.3.5) multiple sequence alignment", "PROBCONS version 1.12
  // multiple sequence alignment".
  std::string_view rest = trimmed(line);
  return (starts_with(rest, "Kalign (") ||
          starts_with(rest, "PROBCONS version ")) &&
         rest.size() > 27 &&
         rest.substr(rest.size() - 27) == "multiple sequence alignment";
}

}  // namespace

Got read_clustal(LineReader& in, Alignment& out, Fault& fault,
                 std::size_t most_rows) {
  out = Alignment{};
  std::string_view header;
  if (!first_filled_line(in, header)) return Got::end;
  if (!clustal_lines(header, {})) {
    fault.line = in.number;
    fault.message =
        "a Clustal file opens with a CLUSTAL, MUSCLE, Kalign or PROBCONS line";
    return Got::fatal;
  }
  out.line = in.number;

  std::vector<Row>& rows = out.rows;
  std::vector<long> last_line;  // per row: the line of its latest piece
  std::vector<std::string_view> words;
  bool first_block = true;   // no block has ended yet
  std::size_t in_block = 0;  // lines of the current block so far
  long block_end = 0;        // the line of the current block's latest row
  auto close_block = [&]() -> bool {
    if (in_block == 0) return true;
    if (!first_block && in_block < rows.size()) {
      fault.line = block_end;
      fault.message = "this block ends after " + std::to_string(in_block) +
                      " of the first block's " + std::to_string(rows.size()) +
                      " sequences: " + quoted(rows[in_block].id) +
                      " is missing";
      return false;
    }
    first_block = false;
    in_block = 0;
    return true;
  };

  while (next_line(in)) {
    std::string_view line = in.line;
    if (blank_line(line) || conservation_line(line)) {
      if (!close_block()) return skip_to_end(in);
      continue;
    }
    if (blank(line[0]))
      return fault_to_end(
          in, fault, in.number,
          "a line under a block that begins with a blank holds more "
          "than conservation marks (* : .)");
    split_words(line, words);
    std::string_view id = words[0];
    if (words.size() < 2)
      return fault_to_end(in, fault, in.number,
                          quoted(id) + " has no row on this line");
    if (words.size() > 3 || (words.size() == 3 && !all_digits(words[2])))
      return fault_to_end(in, fault, in.number,
                          "after the row of " + quoted(id) +
                              " comes more than a residue count");
    std::size_t row = in_block;
    if (first_block && most_rows > 0 && rows.size() == most_rows) {
      // The first block's lines name the rows, one each.
      std::size_t count = most_rows + 1;
      while (next_line(in) && !blank_line(in.line) &&
             !conservation_line(in.line))
        ++count;
      skip_to_end(in);
      return refuse_rows(out, count, most_rows, fault);
    }
    if (first_block) {
      rows.emplace_back();
      rows.back().id = std::string(id);
      last_line.push_back(0);
    } else if (row >= rows.size()) {
      return fault_to_end(
          in, fault, in.number,
          "this block holds more sequences than the first block's " +
              std::to_string(rows.size()) + ": " + quoted(id));
    } else if (rows[row].id != id) {
      return fault_to_end(in, fault, in.number,
                          "expected " + quoted(rows[row].id) +
                              " here, as in the first block, not " +
                              quoted(id));
    }
    if (!first_block && row + rows_fetched_ahead < rows.size())
      prefetch_row_end(rows[row + rows_fetched_ahead]);
    std::string_view piece = words[1];
    for (std::size_t i = stored_run_end(piece, 0); i < piece.size(); ++i) {
      if (!row_character(piece[i]))
        return fault_to_end(in, fault, in.number,
                            std::string("character '") + piece[i] +
                                "' in the row of " + quoted(id) + ", column " +
                                std::to_string(rows[row].text.size() + i + 1));
    }
    if (piece.size() > max_row_columns - rows[row].text.size())
      return fault_to_end(in, fault, in.number,
                          row_too_long_message("the row of " + quoted(id)));
    rows[row].text.append(piece.data(), piece.size());
    last_line[row] = in.number;
    block_end = in.number;
    ++in_block;
  }
  if (!close_block()) return Got::fault;

  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].text.size() != rows[0].text.size()) {
      fault.line = last_line[i];
      fault.message = "the row of " + quoted(rows[i].id) + " has " +
                      std::to_string(rows[i].text.size()) +
                      " columns, the row of " + quoted(rows[0].id) + " " +
                      std::to_string(rows[0].text.size());
      return Got::fault;
    }
  }
  return Got::item;
}

const FormatReader clustal_reader =
    alignment_reader(clustal_lines, read_alignment_of<read_clustal>);

}  // namespace hcapair
