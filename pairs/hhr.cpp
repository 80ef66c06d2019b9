// HH-suite search results (.hhr from hhblits, hhsearch, hhalign): each call
// reads one hit, the query's row against the template's, leaving out the
// consensus, secondary structure and confidence lines between them.
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// "Query  NAME DESCRIPTION", the header's first line.
bool query_line(std::string_view line) {
  return starts_with(line, "Query") && line.size() > 5 && blank(line[5]);
}

// "No N", which opens a hit.
bool hit_line(std::string_view line) {
  if (!starts_with(line, "No ")) return false;
  long number = 0;
  return whole_number(trimmed(line.substr(3)), number);
}

// The Q and T lines that are no sequence row: the consensus and the
// secondary structure tracks (ss_pred, ss_conf, ss_dssp).
bool track_line(std::string_view name) {
  return name == "Consensus" || starts_with(name, "ss_");
}

// Leaves the next hit's "No N" line (or the next query's "Query" line) to be
// read next.
void skip_hit(LineReader& in) {
  while (next_line(in)) {
    if (hit_line(in.line) || query_line(in.line)) {
      unread_line(in);
      return;
    }
  }
}

// A fault at the current line: the hit is given up, and the line itself is
// read again while looking for the next hit, as it may open it.
Got hit_fault(LineReader& in, std::string message, Fault& fault) {
  fault.line = in.number;
  fault.message = std::move(message);
  if (!in.ended) unread_line(in);
  skip_hit(in);
  return Got::fault;
}

// The next line that is not blank; false at the end of the input.
bool next_filled_line(LineReader& in) {
  while (next_line(in))
    if (!blank_line(in.line)) return true;
  return false;
}

// Adds the current line, "Q|T NAME START ROW END (LENGTH)", to `track`;
// false with `message` set when it is not such a line.
bool add_row_line(const LineReader& in, RowTrack& track, std::string& message) {
  std::vector<std::string_view> word = words(in.line);
  long start = 0, end = 0;
  if ((word.size() != 5 && word.size() != 6) || !whole_number(word[2], start) ||
      !whole_number(word[4], end)) {
    message = std::string("expected a ") + track.what +
              " row line (name, start, row, end, (length)), found '" +
              std::string(trimmed(in.line).substr(0, 40)) + "'";
    return false;
  }
  std::string_view text = word[3];
  return add_segment(track, text, start, end,
                     std::string("the ") + track.what + " row", message);
}

// "Probab=99.96  E-value=1.1e-30  Score=200.50  Aligned_cols=..." into the
// figures, under the names the reports use.
void take_figures(std::string_view line, Pair& out) {
  struct Name {
    const char* written;
    const char* figure;
  };
  static const Name names[] = {
      {"Probab", "Prob"},           {"E-value", "E-value"},
      {"Score", "Score"},           {"Aligned_cols", "Aligned_cols"},
      {"Identities", "Identities"}, {"Similarity", "Similarity"},
      {"Sum_probs", "Sum_probs"},
  };
  for (std::string_view word : words(line)) {
    std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = word.substr(0, equals);
    for (const Name& name : names)
      if (key == name.written)
        out.figures.push_back(
            {name.figure, std::string(word.substr(equals + 1))});
  }
}

}  // namespace

Got read_hhr(LineReader& in, Row& query, Pair& out, Fault& fault) {
  out = Pair{};
  // The header's other lines and the hit list say nothing the hits do not.
  for (;;) {
    if (!next_line(in)) return Got::end;
    if (query_line(in.line)) {
      split_name(std::string_view(in.line).substr(5), query);
      continue;
    }
    if (hit_line(in.line)) break;
  }
  out.line = in.number;
  if (query.id.empty()) {
    // Not hit_fault: this "No" line must not be read again.
    fault.line = in.number;
    fault.message = "a hit before any 'Query' line names the query";
    skip_hit(in);
    return Got::fault;
  }
  out.a.id = query.id;
  out.a.description = query.description;

  if (!next_filled_line(in) || in.line[0] != '>')
    return hit_fault(in, "the hit has no '>TEMPLATE' line after its 'No' line",
                     fault);
  split_name(std::string_view(in.line).substr(1), out.b);
  if (out.b.id.empty())
    return hit_fault(in, "the '>' line names no template", fault);
  if (!next_filled_line(in) || !starts_with(in.line, "Probab="))
    return hit_fault(in, "the hit has no 'Probab=' line after its '>' line",
                     fault);
  take_figures(in.line, out);

  RowTrack q{&out.a, "query"}, t{&out.b, "template"};
  long query_waits = 0;  // the line of a query row that awaits its template
                         // row; 0 when none does
  bool any = false;
  std::string message;
  for (;;) {
    if (!next_line(in)) break;
    std::string_view line = in.line;
    if (hit_line(line) || query_line(line)) {
      unread_line(in);
      break;
    }
    // Blank lines, the match line (which begins with blanks) and the
    // "Confidence" line, as well as anything after the last hit ("Done!"),
    // carry no residues.
    if (!starts_with(line, "Q ") && !starts_with(line, "T ")) continue;
    std::vector<std::string_view> word = words(line);
    if (word.size() >= 2 && track_line(word[1])) continue;
    if (line[0] == 'Q') {
      if (query_waits)
        return hit_fault(in,
                         "two query row lines without a template row "
                         "line between them",
                         fault);
      if (!add_row_line(in, q, message)) return hit_fault(in, message, fault);
      query_waits = in.number;
      continue;
    }
    if (!query_waits)
      return hit_fault(in,
                       "a template row line without a query row line "
                       "before it",
                       fault);
    if (!add_row_line(in, t, message)) return hit_fault(in, message, fault);
    if (q.columns != t.columns)
      return hit_fault(in,
                       "the query and template rows of this block differ in "
                       "length (" +
                           std::to_string(q.columns) + " and " +
                           std::to_string(t.columns) + " columns)",
                       fault);
    query_waits = 0;
    any = true;
  }
  if (query_waits) {
    fault.line = query_waits;
    fault.message = "the last query row line has no template row line";
    return Got::fault;
  }
  if (!any) {
    fault.line = out.line;
    fault.message = "the hit has no alignment rows";
    return Got::fault;
  }
  return Got::item;
}

}  // namespace hcapair
