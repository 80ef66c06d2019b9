// BLAST+ pairwise text reports (-outfmt 0) as pairs, one HSP at a time:
// PSI-BLAST's of every round, each pair with its round.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// --- Pairwise text -----------------------------------------------------------

// A name line and the lines it wraps onto, which run to a blank line or the
// "Length=" line; the wrapped parts are joined with one blank. A title past
// max_line_bytes is refused as a line that long is, at its last line.
std::string wrapped_title(LineReader& in, std::string_view first) {
  std::string title(trimmed(first));
  while (next_line(in)) {
    std::string_view line = in.line;
    if (blank_line(line) || starts_with(line, "Length=")) break;
    if (title.size() + line.size() >= max_line_bytes) {
      in.too_long = in.number;
      in.ended = true;
      return {};
    }
    if (!title.empty()) title += ' ';
    title += trimmed(line);
  }
  return title;
}

// A line of an alignment block: "Query  12  ROW  71" (or "Sbjct").
bool row_line(std::string_view line, std::string_view label) {
  // The label must be followed by a blank or a tab, so "Query=" (a new query) and "Query:" (the
  // older row style) do not count as rows. The size test comes first so that line[label.size()]
  // stays inside the view.
  return starts_with(line, label) && line.size() > label.size() &&
         (line[label.size()] == ' ' || line[label.size()] == '\t');
}

bool any_row_line(std::string_view line) {
  return row_line(line, "Query") || row_line(line, "Sbjct");
}

// Takes a row line apart; an empty string, or what is wrong with it. A row
// of gaps only is written without numbers, as it holds no residue: `start`
// and `end` are then 0.
std::string parse_row(std::string_view line, std::string_view label,
                      std::string& text, long& start, long& end) {
  FirstWords parts = first_words(line);
  start = end = 0;
  bool gaps_only = parts.size() == 2 &&
                   parts[1].find_first_not_of('-') == std::string_view::npos;
  if (!gaps_only && (parts.size() != 4 || !whole_number(parts[1], start) ||
                     !whole_number(parts[3], end)))
    return "a " + std::string(label) +
           " line needs its start, its row and its end";
  std::string_view row = gaps_only ? parts[1] : parts[2];
  std::size_t wrong = wrong_row_character(row);
  if (wrong < row.size())
    return std::string("character '") + row[wrong] + "' in a " +
           std::string(label) + " row";
  text.assign(row.data(), row.size());
  return {};
}

// " Score = 148 bits (374),  Expect = 5e-52, Method: ..."; sum statistics
// write "Expect(2) = ...".
void score_figures(std::string_view line, std::vector<Figure>& figures) {
  std::size_t at = line.find("Score =");
  if (at == std::string_view::npos) return;
  // 7 is the length of "Score =", so `rest` begins after that equals sign and the later search for
  // '=' cannot find it again. For " Score = 148 bits (374),  Expect = 5e-52, Method: ..." the
  // three figures come out as 148, 374 and 5e-52.
  std::string_view rest = line.substr(at + 7);
  std::size_t bits = rest.find(" bits");
  if (bits != std::string_view::npos)
    figures.push_back(
        {"Bit score", std::string(trimmed(rest.substr(0, bits)))});
  std::size_t open = rest.find('(');
  // When no '(' was found, `open` is npos and this search gives npos too, so the test below drops
  // the raw score without a separate case.
  std::size_t close = rest.find(')', open);
  if (bits != std::string_view::npos && open != std::string_view::npos &&
      close != std::string_view::npos)
    figures.push_back({"Score", std::string(trimmed(
                                    rest.substr(open + 1, close - open - 1)))});
  std::size_t expect = rest.find("Expect");
  // Searching for '=' from "Expect" onwards steps over the "(2)" of a sum statistic. The value
  // then runs to the next comma, or to the end of the line if there is none.
  std::size_t equals = rest.find('=', expect);
  if (expect != std::string_view::npos && equals != std::string_view::npos) {
    std::string_view value = rest.substr(equals + 1);
    value = value.substr(0, value.find(','));
    figures.push_back({"E-value", std::string(trimmed(value))});
  }
}

// " Identities = 70/80 (88%), Positives = 76/80 (95%), Gaps = 0/80 (0%)"
void count_figures(std::string_view line, std::vector<Figure>& figures) {
  while (!line.empty()) {
    // The line is cut at ", " and each part at its first '='. " Identities = 70/80 (88%), Gaps =
    // 0/80 (0%)" gives "Identities" with "70/80 (88%)" and "Gaps" with "0/80 (0%)". Parts with
    // other names are dropped.
    std::size_t comma = line.find(", ");
    std::string_view part = line.substr(0, comma);
    std::size_t equals = part.find('=');
    if (equals != std::string_view::npos) {
      std::string_view name = trimmed(part.substr(0, equals));
      if (name == "Identities" || name == "Positives" || name == "Gaps")
        figures.push_back(
            {std::string(name), std::string(trimmed(part.substr(equals + 1)))});
    }
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 2);
  }
}

// The alignment's length an "Identities = 70/80 (88%), ..." line gives (80),
// its columns gaps included; 0 when it gives none.
long stated_columns(std::string_view line) {
  std::size_t slash = line.find('/');
  if (slash == std::string_view::npos) return 0;
  std::size_t at = slash + 1;
  std::size_t end = line.find_first_not_of("0123456789", at);
  long columns = 0;
  if (!whole_number(line.substr(at, end - at), columns)) return 0;
  return columns;
}

// Passes over alignment lines met outside an HSP, so that they make one
// fault and not one each.
void skip_rows(LineReader& in) {
  // The line after a Query row is its markup and may hold letters, so it is passed over whatever
  // it contains. Otherwise the first line that is neither blank nor a row is given back, for
  // read_blast to take as a possible Score, '>' or "Query=" line.
  bool after_query = row_line(in.line, "Query");
  while (next_line(in)) {
    std::string_view line = in.line;
    if (!any_row_line(line) && !blank_line(line) && !after_query) {
      unread_line(in);
      return;
    }
    after_query = row_line(line, "Query");
  }
}

// The HSP whose Score line is the current line: its figures, then its blocks
// of Query row, markup and Sbjct row, up to the first line that is none of
// them.
Got read_hsp(LineReader& in, const BlastPlace& place, Pair& out, Fault& fault) {
  out.line = in.number;
  out.a = place.query;
  out.b = place.subject;
  if (place.round > 0)
    out.figures.push_back({round_figure, std::to_string(place.round)});
  score_figures(in.line, out.figures);
  std::string problem;
  long problem_line = 0;
  auto blame = [&](std::string message, long line) {
    if (!problem.empty()) return;
    problem = std::move(message);
    problem_line = line;
  };
  if (place.subject.id.empty())
    blame("an HSP before any subject's '>' line", in.number);

  // The lines between the Score line and the first block: Identities, and
  // Frame, Strand or notes that are not read.
  long columns = 0;  // as the Identities line gives them
  while (next_line(in)) {
    std::string_view line = in.line;
    if (starts_with(line, "Query:") || starts_with(line, "Sbjct:")) {
      fault.line = in.number;
      fault.message =
          "rows as 'Query:' and 'Sbjct:' are older BLAST's: reads the "
          "text of BLAST+";
      return Got::fatal;
    }
    if (any_row_line(line) || starts_with(line, " Score =") ||
        starts_with(line, ">") || starts_with(line, "Query=")) {
      unread_line(in);
      break;
    }
    if (starts_with(trimmed(line), "Identities =")) {
      count_figures(line, out.figures);
      columns = stated_columns(line);
    }
  }

  bool any_block = false;
  std::string query_text, subject_text;  // a block's rows
  while (next_line(in)) {
    std::string_view line = in.line;
    if (blank_line(line)) continue;
    if (!row_line(line, "Query")) {
      unread_line(in);
      break;
    }
    any_block = true;
    long query_line = in.number;
    query_text.clear();
    subject_text.clear();
    long query_start = 0, query_end = 0, subject_start = 0, subject_end = 0;
    std::string wrong =
        parse_row(line, "Query", query_text, query_start, query_end);
    if (!wrong.empty()) blame(wrong, in.number);
    // The markup line, which may hold '+' and blanks or be blank itself.
    if (!next_line(in)) {
      blame("a Query row without its Sbjct row", query_line);
      break;
    }
    if (!row_line(in.line, "Sbjct") && !next_line(in)) {
      blame("a Query row without its Sbjct row", query_line);
      break;
    }
    if (!row_line(in.line, "Sbjct")) {
      blame("a Query row without its Sbjct row", query_line);
      unread_line(in);
      continue;
    }
    wrong =
        parse_row(in.line, "Sbjct", subject_text, subject_start, subject_end);
    if (!wrong.empty()) blame(wrong, in.number);
    if (query_text.size() != subject_text.size())
      blame("the Query and Sbjct rows of a block differ in length", in.number);
    if (problem.empty() &&
        query_text.size() > max_row_columns - out.a.text.size())
      blame(row_too_long_message("the query row"), query_line);
    if (!problem.empty()) continue;
    // The range runs from the first start written to the last end.
    if (out.a.start == 0) out.a.start = query_start;
    if (out.b.start == 0) out.b.start = subject_start;
    if (query_end != 0) out.a.end = query_end;
    if (subject_end != 0) out.b.end = subject_end;
    out.a.text += query_text;
    out.b.text += subject_text;
  }
  if (!any_block) {
    fault.line = out.line;
    fault.message = "an HSP without alignment rows";
    return Got::fault;
  }
  if (!problem.empty()) {
    fault.line = problem_line;
    fault.message = problem;
    return Got::fault;
  }
  // An HSP cut short after its first blocks leaves rows that look whole.
  if (columns > 0 && out.a.text.size() != static_cast<std::size_t>(columns)) {
    fault.line = out.line;
    fault.message = "the HSP's rows have " + std::to_string(out.a.text.size()) +
                    " columns, where its Identities line gives " +
                    std::to_string(columns);
    return Got::fault;
  }
  return Got::item;
}

// Whether `line` is a row of a query-anchored report (-outfmt 1 to 4):
// "Query_1  1    VHLTPEEK...  60", the query named by its number.
bool anchored_row(std::string_view line) {
  if (!starts_with(line, "Query_")) return false;
  std::size_t at = 6;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  return at > 6 && at < line.size() && blank(line[at]);
}

}  // namespace

Got read_blast(LineReader& in, BlastPlace& place, Pair& out, Fault& fault) {
  while (next_line(in)) {
    std::string_view line = in.line;
    if (place.program.empty() && !blank_line(line)) {
      // The report's first line names its program: "BLASTP 2.12.0+".
      place.program = std::string(line.substr(0, word_end(line, 0)));
      for (char& c : place.program)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (anchored_row(line)) {
      fault.line = in.number;
      fault.message =
          "this BLAST report is query-anchored (-outfmt 1 to 4), which "
          "omits the subjects' insertions; run " +
          place.program + " with -outfmt 0, 5, 15 or \"7 std qseq sseq\"";
      return Got::fatal;
    }
    if (starts_with(line, "Results from round ")) {
      // PSI-BLAST's: each round reports its query anew, below this line.
      // A round unread would leave the pairs below it with the last one's.
      long round = 0;
      if (!whole_number(trimmed(line.substr(19)), round) || round < 1) {
        fault.line = in.number;
        fault.message = "the round number " +
                        quoted_text(trimmed(line.substr(19))) +
                        " is no whole number";
        return Got::fatal;
      }
      place.round = round;
    } else if (starts_with(line, "Query=")) {
      ++place.queries;
      std::string title = wrapped_title(in, line.substr(6));
      split_name(title, place.query);
      if (place.query.id.empty())
        place.query.id = "Query_" + std::to_string(place.queries);
      place.subject = Row{};
    } else if (starts_with(line, ">")) {
      if (place.queries == 0) {
        fault.line = in.number;
        fault.message = "a subject before any Query= line";
        return Got::fatal;
      }
      split_name(wrapped_title(in, line.substr(1)), place.subject);
    } else if (starts_with(line, " Score =")) {
      return read_hsp(in, place, out, fault);
    } else if (any_row_line(line)) {
      fault.line = in.number;
      fault.message = "an alignment row outside an HSP";
      skip_rows(in);
      return Got::fault;
    }
  }
  return Got::end;
}

bool blast_program(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view word = line.substr(0, blank);
  for (std::string_view program :
       {"BLASTP", "BLASTN", "BLASTX", "TBLASTN", "TBLASTX", "PSIBLAST",
        "DELTABLAST", "RPSBLAST", "RPSTBLASTN"})
    if (word == program) return true;
  return false;
}

namespace {

bool blast_lines(std::string_view line, std::string_view) {
  return blast_program(line);
}

}  // namespace

const FormatReader blast_reader =
    pair_reader(blast_lines, read_pair_in<BlastPlace, read_blast>,
                make_place<BlastPlace>, free_place<BlastPlace>);

}  // namespace hcapair
