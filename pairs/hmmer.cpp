// HMMER 3's main output (phmmer, jackhmmer, hmmsearch, hmmscan -o): one
// pair per domain alignment, the model's consensus row against the
// sequence's row as printed (project_pair upper-cases the consensus's lower
// case, and the model's '.' columns, the sequence's insertions, become
// gaps), with the domain's figures from its hit's domain table.
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// The names of a domain table's figures, as HMMER heads its columns, with
// the place of each among the words of a domain's line ("1 ! 206.3 1.2
// 5.5e-65 5.5e-65 3 149 .] 2 147 .. 1 147 [. 0.99").
struct Column {
  const char* name;
  std::size_t word;
};
constexpr Column domain_columns[] = {
    {"score", 2},    {"bias", 3},    {"c-Evalue", 4}, {"i-Evalue", 5},
    {"hmmfrom", 6},  {"hmm to", 7},  {"alifrom", 9},  {"ali to", 10},
    {"envfrom", 12}, {"env to", 13}, {"acc", 15},
};
constexpr std::size_t domain_words = 16;

// The domain table's line of domain `number`; null when the table has none.
const std::vector<std::string>* domain_line(const HmmerPlace& place,
                                            long number) {
  if (number < 1 || static_cast<std::size_t>(number) > place.domains.size())
    return nullptr;
  const std::vector<std::string>& words =
      place.domains[static_cast<std::size_t>(number) - 1];
  return words.size() == domain_words ? &words : nullptr;
}

// A line of an alignment block: "NAME START ROW END", or an annotation line
// ("... RF", "... CS", "... PP") of two words.
bool annotation_line(std::string_view line) {
  std::vector<std::string_view> parts = words(line);
  return parts.size() == 2 &&
         (parts[1] == "RF" || parts[1] == "CS" || parts[1] == "PP");
}

// Parses a row line's "NAME START ROW END" into `text`; a message when it is
// not one.
std::string row_of_line(std::string_view line, std::string& text) {
  std::vector<std::string_view> parts = words(line);
  long number = 0;
  if (parts.size() != 4 ||
      (parts[1] != "-" && !whole_number(parts[1], number)) ||
      (parts[3] != "-" && !whole_number(parts[3], number)))
    return "a domain's row line needs a name, its start, its row and its end";
  for (char c : parts[2])
    if (!row_character(c))
      return std::string("character '") + c + "' in a domain's row";
  text.append(parts[2]);
  return {};
}

// Reads the rows of the domain whose "== domain" line is current, up to the
// line that opens the next domain or hit or ends the hits.
Got read_domain(LineReader& in, HmmerPlace& place, Pair& out, Fault& fault) {
  out.line = in.number;
  std::string_view opening = in.line;
  std::vector<std::string_view> parts = words(opening);
  long number = 0;
  if (parts.size() < 3 || !whole_number(parts[2], number)) number = 0;
  bool scan = place.program == "hmmscan" || place.program == "nhmmscan";
  // The model's row against the sequence's: hmmscan's hits are models.
  out.a.id = scan ? place.hit.id : place.query.id;
  out.a.description = scan ? place.hit.description : place.query.description;
  out.b.id = scan ? place.query.id : place.hit.id;
  out.b.description = scan ? place.query.description : place.hit.description;
  if (place.round > 0)
    out.figures.push_back({round_figure, std::to_string(place.round)});
  const std::vector<std::string>* table = domain_line(place, number);
  if (table) {
    for (const Column& column : domain_columns)
      out.figures.push_back({column.name, (*table)[column.word]});
    whole_number((*table)[6], out.a.start);
    whole_number((*table)[7], out.a.end);
    whole_number((*table)[9], out.b.start);
    whole_number((*table)[10], out.b.end);
  }
  std::string problem;
  long problem_line = 0;
  while (next_line(in)) {
    std::string_view line = in.line;
    if (blank_line(line) || annotation_line(line)) continue;
    if (starts_with(line, "  == domain") || starts_with(line, ">>") ||
        !blank(line[0])) {
      unread_line(in);
      break;
    }
    long model_line = in.number;
    std::string wrong = row_of_line(line, out.a.text);
    // The match line, then the sequence's row.
    if (wrong.empty() && !(next_line(in) && next_line(in)))
      wrong = "a domain's block ends before the sequence's row";
    if (wrong.empty()) wrong = row_of_line(in.line, out.b.text);
    if (wrong.empty() && out.a.text.size() != out.b.text.size())
      wrong = "the model's and the sequence's rows of a block differ in length";
    if (wrong.empty() && out.a.text.size() > max_row_columns)
      wrong = row_too_long_message("the model's row");
    if (!wrong.empty() && problem.empty()) {
      problem = wrong;
      problem_line = model_line;
    }
  }
  if (problem.empty() && out.a.text.empty()) {
    problem = "a domain without alignment rows";
    problem_line = out.line;
  }
  if (!problem.empty()) {
    fault.line = problem_line;
    fault.message = problem;
    return Got::fault;
  }
  return Got::item;
}

}  // namespace

Got read_hmmer(LineReader& in, HmmerPlace& place, Pair& out, Fault& fault) {
  while (next_line(in)) {
    std::string_view line = in.line;
    if (place.program.empty() && starts_with(line, "# ")) {
      std::string_view rest = line.substr(2);
      place.program = std::string(rest.substr(0, word_end(rest, 0)));
    } else if (starts_with(line, "Query:")) {
      std::string_view rest = trimmed(line.substr(6));
      // "globins4  [M=149]" or "HBB_HUMAN  [L=146]".
      std::size_t bracket = rest.rfind("  [");
      split_name(trimmed(rest.substr(0, bracket)), place.query);
      place.hit = Row{};
      place.domains.clear();
      // jackhmmer names its rounds from the second on.
      if (place.program == "jackhmmer" && place.round == 0) place.round = 1;
    } else if (starts_with(line, "Description:")) {
      place.query.description = std::string(trimmed(line.substr(12)));
    } else if (starts_with(line, "@@ Round:")) {
      long round = 0;
      if (whole_number(trimmed(line.substr(9)), round)) place.round = round;
    } else if (starts_with(line, ">> ")) {
      split_name(line.substr(3), place.hit);
      place.domains.clear();
      // Its domain table: a header, a ruler, then a line per domain.
      while (next_line(in)) {
        std::string_view row = in.line;
        if (blank_line(row)) {
          if (!place.domains.empty()) break;
          continue;
        }
        if (starts_with(trimmed(row), "#") || starts_with(trimmed(row), "---"))
          continue;
        if (starts_with(row, "  Alignments") || starts_with(row, ">>") ||
            starts_with(row, "  == domain") || !blank(row[0])) {
          unread_line(in);
          break;
        }
        std::vector<std::string> cells;
        for (std::string_view word : words(row)) cells.emplace_back(word);
        place.domains.push_back(std::move(cells));
      }
    } else if (starts_with(line, "  == domain")) {
      if (place.hit.id.empty()) {
        fault.line = in.number;
        fault.message = "a domain before any hit's '>>' line";
        return Got::fatal;
      }
      return read_domain(in, place, out, fault);
    }
  }
  return Got::end;
}

namespace {

// HMMER's banner: "# hmmsearch :: search profile(s) against ...".
bool hmmer_lines(std::string_view line, std::string_view) {
  for (std::string_view program :
       {"# phmmer :: ", "# jackhmmer :: ", "# hmmsearch :: ", "# hmmscan :: "})
    if (starts_with(line, program)) return true;
  return false;
}

}  // namespace

const FormatReader hmmer_reader =
    pair_reader(hmmer_lines, read_pair_in<HmmerPlace, read_hmmer>,
                make_place<HmmerPlace>, free_place<HmmerPlace>);

}  // namespace hcapair
