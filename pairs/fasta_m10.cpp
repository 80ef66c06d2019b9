// The FASTA package's -m 10 output (ssearch36, fasta36, ggsearch36,
// glsearch36): after the usual report's header and hit list, a section per
// query opened by ">>>QUERY, N aa vs LIBRARY library", a ">>HIT" record per
// hit (">--" for a further alignment of the same hit) with its "; KEY: VALUE"
// figures, then the query's and the hit's rows, each a ">NAME" line, its
// "; al_start:" ... lines and its residues, shown with flanking residues
// around the aligned part. Only these sections are read; one pair per
// alignment, cut to the aligned part.
#include <iterator>
#include <string>
#include <string_view>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// The programs whose -m 10 rows are of the sequences as given (not
// translated), which their section shows residue for residue.
constexpr std::string_view m10_programs[] = {"ssearch36", "fasta36",
                                             "ggsearch36", "glsearch36"};

bool m10_program(std::string_view word) {
  for (std::string_view program : m10_programs)
    if (word == program) return true;
  return false;
}

// Whether `word` asks for -m 10 among its output layouts ("10", "9c,10").
bool names_m10(std::string_view word) {
  for (std::size_t at = 0; at <= word.size();) {
    std::size_t comma = word.find(',', at);
    if (comma == std::string_view::npos) comma = word.size();
    if (word.substr(at, comma - at) == "10") return true;
    at = comma + 1;
  }
  return false;
}

// The figures kept of one alignment at most; the tools write four or five.
constexpr std::size_t max_alignment_figures = 16;

// The figures of a hit's record that are kept, by the ends of their keys
// (its algorithm's prefix before them: "sw_bits", "fa_expect").
bool kept_figure(std::string_view key) {
  for (std::string_view end : {"_expect", "_bits", "_ident", "_overlap"})
    if (key.size() > end.size() && key.substr(key.size() - end.size()) == end)
      return true;
  return false;
}

// A "; KEY: VALUE" line's key and value; false for any other line.
bool key_value(std::string_view line, std::string_view& key,
               std::string_view& value) {
  if (!starts_with(line, ";")) return false;
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  key = trimmed(line.substr(1, colon - 1));
  value = trimmed(line.substr(colon + 1));
  return true;
}

// Lines that end an alignment: the next hit, alignment, query or the end.
bool alignment_end(std::string_view line) {
  return starts_with(line, ">>") || starts_with(line, ">--");
}

// One sequence's part of an alignment: its ">NAME" line, its "; al_..."
// numbers and its residues as shown, flanks included.
struct ShownRow {
  std::string name;
  std::string shown;
  long start = 0, stop = 0, display_start = 0;
  bool has_start = false, has_stop = false, has_display = false;
  long line = 0;  // its ">NAME" line
};

// Reads the row whose ">NAME" line is current, up to the line after its
// residues; a message when it is malformed.
std::string read_shown_row(LineReader& in, ShownRow& row) {
  row.line = in.number;
  std::string_view rest = std::string_view(in.line).substr(1);
  row.name = std::string(rest.substr(0, word_end(rest, 0)));
  while (next_line(in)) {
    std::string_view line = in.line;
    std::string_view key, value;
    if (key_value(line, key, value)) {
      if (key == "al_cons") {
        unread_line(in);
        break;
      }
      long* number = key == "al_start"           ? &row.start
                     : key == "al_stop"          ? &row.stop
                     : key == "al_display_start" ? &row.display_start
                                                 : nullptr;
      if (!number) continue;
      if (!whole_number(value, *number))
        return "'; " + std::string(key) + ":' holds no residue number";
      (key == "al_start"  ? row.has_start
       : key == "al_stop" ? row.has_stop
                          : row.has_display) = true;
      continue;
    }
    if (starts_with(line, ">") || starts_with(line, ";")) {
      unread_line(in);
      break;
    }
    std::string_view residues = trimmed(line);
    for (char c : residues)
      if (!row_character(c))
        return std::string("character '") + c + "' in the row of '" + row.name +
               "'";
    if (residues.size() > max_row_columns - row.shown.size())
      return row_too_long_message("the row of '" + row.name + "'");
    row.shown.append(residues);
  }
  if (!row.has_start || !row.has_stop || !row.has_display)
    return "the row of '" + row.name +
           "' lacks its al_start, al_stop or al_display_start line";
  return {};
}

// The columns of `row`'s shown residues numbered al_start and al_stop,
// counting from al_display_start (downwards on a reverse strand); false
// when the row does not show both.
bool aligned_columns(const ShownRow& row, std::size_t& first,
                     std::size_t& last) {
  const long step = row.start <= row.stop ? 1 : -1;
  long number = row.display_start;
  bool found_first = false;
  for (std::size_t i = 0; i < row.shown.size(); ++i) {
    if (is_gap(row.shown[i])) continue;
    if (number == row.start) {
      first = i;
      found_first = true;
    }
    if (number == row.stop) {
      last = i;
      return found_first;
    }
    number += step;
  }
  return false;
}

// Whether `row` holds only gaps in columns [from, to).
bool gaps_only(const std::string& row, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!is_gap(row[i])) return false;
  return true;
}

// Cuts the two rows to their aligned part: from the first column that
// either row's al_start falls in to the last that either's al_stop does
// (a global alignment may open with a gap in one row). Leading flanks are
// padded with '-' to line up; trailing ones are as long as each sequence
// goes on, so the rows as shown may differ in length. A message when the
// rows do not show their ranges, or do not line up, with `line` the row's
// to blame.
std::string cut_rows(const ShownRow& query, const ShownRow& hit, Pair& out,
                     long& line) {
  std::size_t first[2] = {0, 0}, last[2] = {0, 0};
  const ShownRow* rows[2] = {&query, &hit};
  for (int i = 0; i < 2; ++i) {
    line = rows[i]->line;
    if (!aligned_columns(*rows[i], first[i], last[i]))
      return "the row of '" + rows[i]->name + "' does not show its residues " +
             std::to_string(rows[i]->start) + " to " +
             std::to_string(rows[i]->stop) + " (shown from " +
             std::to_string(rows[i]->display_start) + ")";
  }
  std::size_t from = std::min(first[0], first[1]);
  std::size_t to = std::max(last[0], last[1]) + 1;
  for (int i = 0; i < 2; ++i) {
    line = rows[i]->line;
    const std::string& shown = rows[i]->shown;
    if (shown.size() < to)
      return "the row of '" + rows[i]->name + "' ends in column " +
             std::to_string(shown.size()) +
             ", before the alignment's last column " + std::to_string(to);
    if (!gaps_only(shown, from, first[i]) || !gaps_only(shown, last[i] + 1, to))
      return "the row of '" + rows[i]->name +
             "' shows residues outside its al_start to al_stop inside the "
             "alignment";
  }
  out.a.text = query.shown.substr(from, to - from);
  out.b.text = hit.shown.substr(from, to - from);
  out.a.start = query.start;
  out.a.end = query.stop;
  out.b.start = hit.start;
  out.b.end = hit.stop;
  return {};
}

// Whether `name`, as a row's ">NAME" line gives it (cut to a width), names
// the sequence `id`.
bool names(std::string_view name, const std::string& id) {
  return !name.empty() && id.compare(0, name.size(), name) == 0;
}

// Leaves the line that opens the next alignment, hit or query to be read
// next.
void skip_alignment(LineReader& in) {
  while (next_line(in)) {
    if (alignment_end(in.line)) {
      unread_line(in);
      return;
    }
  }
}

Got alignment_fault(LineReader& in, long line, std::string message,
                    Fault& fault) {
  fault.line = line;
  fault.message = std::move(message);
  skip_alignment(in);
  return Got::fault;
}

// Reads the alignment whose ">>HIT" or ">--" line is current.
Got read_alignment(LineReader& in, FastaM10Place& place, Pair& out,
                   Fault& fault) {
  out.line = in.number;
  out.a.id = place.query.id;
  out.a.description = place.query.description;
  out.b.id = place.hit.id;
  out.b.description = place.hit.description;
  ShownRow rows[2];
  int read = 0;
  while (read < 2 && next_line(in)) {
    std::string_view line = in.line;
    std::string_view key, value;
    if (key_value(line, key, value)) {
      if (!kept_figure(key)) continue;
      // Each figure is stated once an alignment, and the tool writes only
      // a few: a file of such lines would grow the figures without bound.
      for (const Figure& figure : out.figures)
        if (figure.name == key)
          return alignment_fault(
              in, in.number,
              "the alignment states its " + std::string(key) + " twice", fault);
      if (out.figures.size() == max_alignment_figures)
        return alignment_fault(in, in.number,
                               "the alignment states more than " +
                                   std::to_string(max_alignment_figures) +
                                   " figures",
                               fault);
      out.figures.push_back({std::string(key), std::string(value)});
      continue;
    }
    if (alignment_end(line)) {
      unread_line(in);
      break;
    }
    if (!starts_with(line, ">")) {
      if (blank_line(line)) continue;
      return alignment_fault(
          in, in.number, "a line outside a row: " + quoted_text(trimmed(line)),
          fault);
    }
    const long row_line = in.number;
    std::string wrong = read_shown_row(in, rows[read]);
    const std::string& due = read == 0 ? out.a.id : out.b.id;
    if (wrong.empty() && !names(rows[read].name, due))
      wrong =
          "the row names '" + rows[read].name + "' where '" + due + "' was due";
    if (!wrong.empty()) return alignment_fault(in, row_line, wrong, fault);
    ++read;
  }
  if (read < 2)
    return alignment_fault(
        in, out.line,
        read == 0 ? "the alignment has no rows"
                  : "the alignment ends after the row of '" + out.a.id + "'",
        fault);
  long line = 0;
  std::string wrong = cut_rows(rows[0], rows[1], out, line);
  if (!wrong.empty()) return alignment_fault(in, line, wrong, fault);
  // The consensus line, "; al_cons:" and its marks, says nothing judged.
  skip_alignment(in);
  return Got::item;
}

// ">>>HBB_HUMAN, 146 aa vs db.fa library": the query's id.
std::string section_query(std::string_view line) {
  std::string_view rest = line.substr(3);
  std::size_t vs = rest.find(" aa vs ");
  std::size_t comma = rest.rfind(", ", vs);
  return std::string(trimmed(rest.substr(0, comma)));
}

}  // namespace

std::string fasta_m10_programs() {
  std::string list;
  const std::size_t n = std::size(m10_programs);
  for (std::size_t i = 0; i < n; ++i)
    list.append(i == 0       ? ""
                : i + 1 == n ? " or "
                             : ", ")
        .append(m10_programs[i]);
  return list;
}

bool fasta_m10_lines(std::string_view line, std::string_view) {
  // The command line, echoed first: "# ssearch36 -m 10 -q hbb.fa db.fa".
  if (!starts_with(line, "# ")) return false;
  std::string_view rest = line.substr(2);
  std::size_t at = 0;
  std::string_view program = next_word(rest, at);
  std::size_t slash = program.find_last_of("/\\");
  if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
  if (!m10_program(program)) return false;
  for (std::string_view word; !(word = next_word(rest, at)).empty();) {
    if (word == "-m" && names_m10(next_word(rest, at))) return true;
    if (starts_with(word, "-m") && names_m10(word.substr(2))) return true;
  }
  return false;
}

Got read_fasta_m10(LineReader& in, FastaM10Place& place, Pair& out,
                   Fault& fault) {
  while (next_line(in)) {
    std::string_view line = in.line;
    if (starts_with(line, ">>>")) {
      if (line == ">>><<<" || line == ">>>///") {
        place.query = Row{};
        place.in_section = false;
        continue;
      }
      // The hit list above named the query with its description: "  1>>>ID
      // DESCRIPTION - 146 aa".
      std::string id = section_query(line);
      place.query.description =
          place.listed.id == id ? place.listed.description : std::string();
      place.query.id = id;
      place.hit = Row{};
      place.in_section = true;
      continue;
    }
    std::size_t arrows = line.find(">>>");
    if (arrows != std::string_view::npos && !place.in_section) {
      std::string_view named = line.substr(arrows + 3);
      std::size_t dash = named.rfind(" - ");
      split_name(named.substr(0, dash), place.listed);
      continue;
    }
    if (!place.in_section) continue;
    if (starts_with(line, ">>")) {
      split_name(line.substr(2), place.hit);
      return read_alignment(in, place, out, fault);
    }
    if (starts_with(line, ">--")) {
      if (place.hit.id.empty())
        return alignment_fault(
            in, in.number, "a further alignment ('>--') before any hit", fault);
      return read_alignment(in, place, out, fault);
    }
  }
  return Got::end;
}

const FormatReader fasta_m10_reader =
    pair_reader(fasta_m10_lines, read_pair_in<FastaM10Place, read_fasta_m10>,
                make_place<FastaM10Place>, free_place<FastaM10Place>);

}  // namespace hcapair
