#include "family/rows.h"

#include <algorithm>
#include <memory>

#include "entry/input_pairs.h"
#include "judge/judge.h"
#include "pairs/input.h"
#include "report/console.h"
#include "report/format.h"
#include "report/results_table.h"
#include "report/warnings.h"

namespace hcapair {

namespace {

void note(std::vector<FamilyNote>& notes, const std::string& name,
          std::string text) {
  notes.push_back({name, std::move(text)});
}

// Reads the file's first alignment; false once the reason is noted.
bool read_family(ByteSource raw, bool text_mode, const FamilyChoice& choice,
                 long most, FamilyRows& rows, std::vector<FamilyNote>& notes,
                 long& too_many) {
  Alignment& alignment = rows.alignment;
  DecodedInput decoded;
  start_decoded(decoded, raw, text_mode);
  PairReader reader;
  // With none chosen, every sequence is drawn: an alignment of more is
  // refused as it is read, before it is held whole.
  PairOptions reading = choice.reading;
  if (choice.max == 0 && choice.names.empty())
    reading.most_rows = static_cast<std::size_t>(most);
  start_pairs(reader, decoded_source(decoded), reading);
  Fault fault;
  Got got = read_first_alignment(reader, alignment, rows.first, fault);
  std::string damage;
  bool damaged = stream_damaged(decoded, damage);  // past the first, too
  if (!damaged && alignment.rows_in_file > 0) {
    too_many = static_cast<long>(alignment.rows_in_file);
    return false;
  }
  std::string message =
      damaged            ? damage
      : got == Got::end  ? "the file holds no alignment"
      : got != Got::item ? fault_text(fault)
      : alignment.rows.size() < 2
          ? "the alignment holds " + std::to_string(alignment.rows.size()) +
                " sequence; a family needs two"
      // An own format pair's records, when they cannot be read, have the
      // judge's own message (judge_rows).
      : alignment.rows[0].text.empty() && rows.first.format != Format::own
          ? "the alignment holds no column"
          : "";
  if (message.empty()) return true;
  note(notes, choice.path, message);
  return false;
}

// The rows drawn, the reference first, then the others in file order;
// false once the reason is noted.
bool choose_rows(const FamilyChoice& choice, long most, FamilyRows& rows,
                 std::vector<FamilyNote>& notes, long& too_many) {
  const Alignment& alignment = rows.alignment;
  std::vector<std::size_t>& chosen = rows.chosen;
  auto named = [&](const std::string& id) {
    return std::find_if(alignment.rows.begin(), alignment.rows.end(),
                        [&](const Row& row) { return row.id == id; }) -
           alignment.rows.begin();
  };
  const long count = static_cast<long>(alignment.rows.size());
  const std::string& query = choice.reading.choice.query;
  for (const std::string& id : choice.names)
    if (named(id) == count) {
      note(notes, choice.path, "--names: no sequence is named '" + id + "'");
      return false;
    }
  long reference = query.empty() ? 0 : named(query);
  if (reference == count) {
    note(notes, choice.path, "--query: no sequence is named '" + query + "'");
    return false;
  }
  chosen.assign(1, static_cast<std::size_t>(reference));
  for (long r = 0; r < count; ++r) {
    if (r == reference) continue;
    if (!choice.names.empty() &&
        std::find(choice.names.begin(), choice.names.end(),
                  alignment.rows[r].id) == choice.names.end())
      continue;
    if (choice.max > 0 && static_cast<long>(chosen.size()) >= choice.max) break;
    chosen.push_back(static_cast<std::size_t>(r));
  }
  if (static_cast<long>(chosen.size()) <= most) return true;
  too_many = static_cast<long>(chosen.size());
  return false;
}

// The label of row `row` against the reference, as hcabatch would judge
// their pair: the file's own pair for a file of pairs read as written.
FamilyLabel judged_label(const FamilyChoice& choice, const FamilyRows& rows,
                         std::size_t row, long number, Judgement& judgement,
                         std::vector<FamilyNote>& notes) {
  const Alignment& alignment = rows.alignment;
  const std::size_t reference = rows.chosen[0];
  FamilyLabel label;
  label.id = alignment.rows[row].id;
  Pair pair;
  Fault fault;
  if (rows.first.number != 0 && reference == 0) {
    pair = rows.first;
  } else if (!pair_of_rows(alignment, reference, row, number, pair, fault)) {
    label.figures = fault_text(fault);
    return label;
  }
  judge_pair(pair, judgement);
  std::vector<std::string> warnings;
  find_warnings(judgement, pair.text, fasta_format_hint, warnings);
  // Named as hcabatch names the pair: a file of one pair by its path.
  std::string name = alignment.rows.size() > 2
                         ? pair_row_name(choice.path, pair, true)
                         : choice.path;
  for (const std::string& warning : warnings)
    note(notes, name, "warning: " + warning);
  if (judgement.stop != Stop::none) {
    label.figures = stop_message(judgement);
    return label;
  }
  label.judged = true;
  label.verdict = judgement.verdict;
  label.figures = "-log P\xC2\xB4 ";
  append_fixed(label.figures, judgement.significance.score,
               results_columns[column_log_p].decimals);
  return label;
}

// Each chosen row's letters, and its label against the reference; false
// once the reason is noted.
bool judge_rows(const FamilyChoice& choice, FamilyRows& rows,
                std::vector<FamilyNote>& notes) {
  const std::vector<std::size_t>& chosen = rows.chosen;
  auto judgement = std::make_unique<Judgement>();
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Row& row = rows.alignment.rows[chosen[i]];
    rows.letters.push_back(row.text);
    rows.starts.push_back(row.start);
    std::size_t refused = judge_row_letters(rows.letters.back());
    if (refused != std::string::npos) {
      note(notes, choice.path,
           "sequence '" + row.id + "' holds a character no row may hold, " +
               "in column " + std::to_string(refused + 1));
      return false;
    }
    if (i == 0) {
      rows.labels.push_back(
          {row.id, true, false, Verdict::below_threshold, ""});
      continue;
    }
    // Numbered as hcabatch numbers the reference's pairs: by the other
    // row's place in the file, the reference left out.
    long number = static_cast<long>(chosen[i]) + (chosen[i] < chosen[0]);
    rows.labels.push_back(
        judged_label(choice, rows, chosen[i], number, *judgement, notes));
  }
  // Records hcapair's own format cannot give are no rows to draw: the
  // judge's message says what is wrong with them, as hcapair says it.
  if (rows.first.format == Format::own && rows.labels.size() > 1 &&
      !rows.labels[1].judged) {
    note(notes, choice.path, rows.labels[1].figures);
    return false;
  }
  return true;
}

}  // namespace

bool read_family_rows(ByteSource raw, bool text_mode,
                      const FamilyChoice& choice, long most, FamilyRows& rows,
                      std::vector<FamilyNote>& notes, long& too_many) {
  return read_family(raw, text_mode, choice, most, rows, notes, too_many) &&
         choose_rows(choice, most, rows, notes, too_many) &&
         judge_rows(choice, rows, notes);
}

}  // namespace hcapair
