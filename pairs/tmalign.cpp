// TM-align's and US-align's report of a structure alignment: the inputs'
// names and lengths, the figures, then three lines after the line that
// opens '(":" denotes': the first structure's row, the marks of the
// distances, the second's row. Each row holds every residue of its chain,
// in order, so its range is 1 to the chain's length. US-align (and TM-align
// from 2022) call the inputs Structure_N where TM-align 20190822 calls them
// Chain_N, add "(to be superimposed onto ...)" to the first's name, and
// word the TM-score lines otherwise; both layouts are read, the figures
// under one set of names. A report per pair (TM-align -dir writes several
// in one file).
#include <string>
#include <string_view>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// "Name of Chain_1: ..." or "Name of Structure_1: ...": which input (1 or
// 2) and what follows the colon; 0 for any other line.
int input_line(std::string_view line, std::string_view what,
               std::string_view& value) {
  if (!starts_with(line, what)) return 0;
  line.remove_prefix(what.size());
  for (std::string_view kind : {"Chain_", "Structure_"}) {
    if (!starts_with(line, kind) || line.size() < kind.size() + 2) continue;
    char n = line[kind.size()];
    if ((n != '1' && n != '2') || line[kind.size() + 1] != ':') return 0;
    value = trimmed(line.substr(kind.size() + 2));
    return n - '0';
  }
  return 0;
}

// The TM-score line's figure name: "TM-score_1", "TM-score_2" for those
// normalised by each input's length, "TM-score average" for -a's; empty for
// another (a user's -L or -d).
std::string tm_score_name(std::string_view line) {
  if (line.find("average length") != std::string_view::npos)
    return "TM-score average";
  for (std::string_view kind : {"length of Chain_1", "length of Structure_1",
                                "length of Chain_2", "length of Structure_2"})
    if (line.find(kind) != std::string_view::npos)
      return std::string("TM-score_") + kind.back();
  return {};
}

// "Aligned length=   46, RMSD=   4.58, Seq_ID=n_identical/n_aligned= 0.022"
// as its three figures: "Aligned length", "RMSD", "Seq_ID".
void add_summary(std::string_view line, Pair& out) {
  for (std::size_t at = 0; at < line.size();) {
    std::size_t comma = line.find(',', at);
    if (comma == std::string_view::npos) comma = line.size();
    std::string_view part = line.substr(at, comma - at);
    std::size_t first = part.find('='), last = part.rfind('=');
    if (first != std::string_view::npos)
      out.figures.push_back({std::string(trimmed(part.substr(0, first))),
                             std::string(trimmed(part.substr(last + 1)))});
    at = comma + 1;
  }
}

bool mark_line(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != ':' && c != '.') return false;
  return true;
}

// A row's message when it holds a character no row may, or, where its
// length was given, another number of residues; empty when sound.
std::string check_row(const Row& row, long length, int input) {
  long residues = 0;
  for (char c : row.text) {
    // US-align separates the chains of a complex with '*'.
    if (!row_character(c) || c == '*')
      return std::string("character '") + c + "' in the row of '" + row.id +
             "'";
    if (!is_gap(c)) ++residues;
  }
  if (length > 0 && residues != length)
    return "the row of '" + row.id + "' holds " + std::to_string(residues) +
           " residues, where its length line gives " + std::to_string(length) +
           " (input " + std::to_string(input) + ")";
  return {};
}

// Leaves the line that opens the next report to be read next.
void skip_report(LineReader& in) {
  std::string_view value;
  while (next_line(in)) {
    if (input_line(in.line, "Name of ", value) == 1) {
      unread_line(in);
      return;
    }
  }
}

Got report_fault(LineReader& in, long line, std::string message, Fault& fault) {
  fault.line = line;
  fault.message = std::move(message);
  skip_report(in);
  return Got::fault;
}

// Whether the first lines are TM-align's or US-align's banner.
bool tmalign_lines(std::string_view line, std::string_view second) {
  // " *****...", " *    TM-align (Version 20190822)   *" (US-align's
  // banner the same, with its name).
  std::string_view name = trimmed(second);
  if (!starts_with(trimmed(line), "*****") || !starts_with(name, "*"))
    return false;
  name = trimmed(name.substr(1));
  return starts_with(name, "TM-align (Version") ||
         starts_with(name, "US-align (Version");
}

}  // namespace

Got read_tmalign(LineReader& in, Pair& out, Fault& fault) {
  long length[2] = {0, 0};
  bool named[2] = {false, false};
  std::string_view value;
  for (;;) {
    if (!next_line(in)) {
      if (named[0])
        return report_fault(in, out.line, "the report ends before its rows",
                            fault);
      return Got::end;
    }
    std::string_view line = in.line;
    if (int input = input_line(line, "Name of ", value)) {
      if (input == 1 && named[0]) {
        unread_line(in);
        return report_fault(in, out.line, "the report has no rows", fault);
      }
      if (input == 1) out.line = in.number;
      // "1A8O.pdb:A (to be superimposed onto Structure_2)"
      std::size_t onto = value.find(" (to be superimposed onto ");
      Row& row = input == 1 ? out.a : out.b;
      split_name(value.substr(0, onto), row);
      named[input - 1] = !row.id.empty();
      continue;
    }
    if (int input = input_line(line, "Length of ", value)) {
      // "  66 residues"
      std::size_t at = 0;
      whole_number(next_word(value, at), length[input - 1]);
      continue;
    }
    if (starts_with(line, "Aligned length=")) {
      add_summary(line, out);
      continue;
    }
    if (starts_with(line, "TM-score=")) {
      std::string name = tm_score_name(line);
      std::size_t at = 9;
      if (!name.empty())
        out.figures.push_back({name, std::string(next_word(line, at))});
      continue;
    }
    if (starts_with(line, "(\":\" denotes")) break;
  }
  const long denotes = in.number;
  if (!named[0] || !named[1])
    return report_fault(in, denotes,
                        std::string("the report names no input ") +
                            (named[0] ? "2" : "1") + " before its rows",
                        fault);
  if (!next_line(in))
    return report_fault(in, denotes, "the report ends before its rows", fault);
  // Each row is one line: bound it before it is stored.
  if (trimmed(in.line).size() > max_row_columns)
    return report_fault(in, in.number,
                        row_too_long_message("the row of '" + out.a.id + "'"),
                        fault);
  out.a.text = std::string(trimmed(in.line));
  const long marks_line = in.number + 1;
  if (!next_line(in) || !mark_line(in.line) || !next_line(in))
    return report_fault(
        in, marks_line,
        "expected the marks line and the row of '" + out.b.id + "'", fault);
  if (trimmed(in.line).size() > max_row_columns)
    return report_fault(in, in.number,
                        row_too_long_message("the row of '" + out.b.id + "'"),
                        fault);
  out.b.text = std::string(trimmed(in.line));
  for (int i = 0; i < 2; ++i) {
    Row& row = i == 0 ? out.a : out.b;
    std::string wrong = check_row(row, length[i], i + 1);
    if (!wrong.empty())
      return report_fault(in, i == 0 ? denotes + 1 : in.number, wrong, fault);
    if (length[i] > 0) {
      row.start = 1;
      row.end = length[i];
    }
  }
  if (out.a.text.size() != out.b.text.size())
    return report_fault(in, in.number,
                        "the rows differ in length (" +
                            std::to_string(out.a.text.size()) + " and " +
                            std::to_string(out.b.text.size()) + " columns)",
                        fault);
  return Got::item;
}

const FormatReader tmalign_reader =
    pair_reader(tmalign_lines, read_pair_of<read_tmalign>);

}  // namespace hcapair
