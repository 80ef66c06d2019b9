// The JSON Lines record is written by hand; the JSON library, building the
// same object and dumping it, must give the same bytes: key order, escapes,
// numbers (shortest, and "null" where not finite) and repeated figure names.
#include "report/jsonl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "pairs/pairs.h"
#include "report/judgement_fields.h"

namespace hcapair {
namespace {

using nlohmann::ordered_json;

// JSON has no infinity or NaN, so a non-finite value becomes null. Negative zero is finite and
// stays a number with its sign.
ordered_json number(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

// Text that figure_number accepts becomes a JSON number. Any other text stays a string, passed
// through as_utf8.
ordered_json figure_value(const std::string& text) {
  double value = 0;
  if (figure_number(text, value)) return value;
  return as_utf8(text);
}

// Start and end are tested separately, and a value of zero or less becomes null. A row at 1 to 40
// keeps both numbers; one at 0 and 0 gets two nulls.
ordered_json row_object(const Row& row) {
  ordered_json object;
  object["id"] = as_utf8(row.id);
  object["description"] = as_utf8(row.description);
  // The explicit ordered_json is needed because a number and nullptr have no common type for the
  // conditional operator.
  object["start"] = row.start > 0 ? ordered_json(row.start) : nullptr;
  object["end"] = row.end > 0 ? ordered_json(row.end) : nullptr;
  return object;
}

// ordered_json dumps keys in the order they were first inserted, so the order of the assignments
// below is the expected key order. Moving one changes the bytes compared.
std::string library_line(const JsonRecord& record) {
  std::string out;
  ordered_json object;
  // Free text goes through as_utf8 because dump() throws on a string that is not valid UTF-8.
  object["name"] = as_utf8(record.name);
  object["file"] = as_utf8(record.path);
  const Pair* pair = record.pair;
  object["format"] = pair ? ordered_json(format_name(pair->format)) : nullptr;
  object["pair"] =
      pair && pair->number > 0 ? ordered_json(pair->number) : nullptr;
  object["status"] = std::string(record.status);
  const Judgement* judged = record.judged;
  // The name may be a null pointer, so it is tested below before a JSON string is built from it.
  const char* stop = judged ? stop_name(judged->stop) : nullptr;
  object["stop"] = stop ? ordered_json(stop) : nullptr;
  object["message"] =
      record.message.empty() ? nullptr : ordered_json(as_utf8(record.message));
  // Created as an array so that a record without warnings dumps [] here; a default-constructed
  // value would dump null.
  ordered_json warnings = ordered_json::array();
  if (record.warnings)
    for (const std::string& warning : *record.warnings)
      warnings.push_back(as_utf8(warning));
  object["warnings"] = warnings;
  // An empty id in the first row makes both rows null, whatever the second row holds.
  if (pair && !pair->a.id.empty()) {
    object["a"] = row_object(pair->a);
    object["b"] = row_object(pair->b);
  } else {
    object["a"] = nullptr;
    object["b"] = nullptr;
  }
  ordered_json figures = ordered_json::object();
  // A repeated name keeps its first position but takes its last value: "Prob" given as 99.8 and
  // later as 12 appears once, ahead of "E-value", with the value from "12".
  if (pair)
    for (const Figure& figure : pair->figures)
      figures[as_utf8(figure.name)] = figure_value(figure.value);
  object["figures"] = figures;
  // Without a completed judgement the object ends at "figures": the keys below are left out, not
  // set to null.
  if (judged && judged->stop == Stop::none) {
    const ColumnCounts& counts = judged->columns.counts;
    const CommonWindow& window = judged->columns.window;
    object["window"] = {{"start", window.start},
                        {"end", window.end},
                        {"length", window.length}};
    object["align_length"] = judged->records[1].record.stored_length;
    object["length_a"] = judged->records[0].record.residue_count;
    object["length_b"] = judged->records[1].record.residue_count;
    object["identities"] = counts.identities;
    object["hydrophobic_a"] = counts.hydrophobic_a;
    object["hydrophobic_b"] = counts.hydrophobic_b;
    object["shared_hydrophobic"] = counts.shared_hydrophobic;
    object["total_hydrophobic_a"] = counts.total_hydrophobic_a;
    object["total_hydrophobic_b"] = counts.total_hydrophobic_b;
    object["proline_a"] = counts.proline_a;
    object["proline_b"] = counts.proline_b;
    object["shared_proline"] = counts.shared_proline;
    object["charged_a"] = counts.charged_a;
    object["charged_b"] = counts.charged_b;
    object["shared_charged"] = counts.shared_charged;
    object["ungapped_columns"] = counts.ungapped_columns;
    object["hca_score"] = number(judged->scores.hca_score);
    object["proline_score"] = number(judged->scores.proline_score);
    object["charged_score"] = number(judged->scores.charged_score);
    object["ungapped_fraction"] = number(judged->scores.ungapped_fraction);
    object["share"] = number(judged->share);
    object["significance"] = number(judged->significance.score);
    // Null has two causes here: the significance was not traced, or it was traced and the
    // logarithm is not finite.
    object["observed_log"] = judged->significance.traced
                                 ? number(judged->significance.observed_log)
                                 : nullptr;
    object["expected_count"] =
        judged->significance.traced
            ? ordered_json(judged->significance.expected_count)
            : nullptr;
    object["threshold"] = number(judged->threshold);
    object["verdict"] = verdict_text(judged->verdict);
  }
  // Without an indent argument dump() writes a single line and escapes line feeds inside strings,
  // so the one added next is the only one in the record.
  out += object.dump();
  out += '\n';
  return out;
}

TEST(JsonLines, RecordsAreTheJsonLibrarysDump) {
  Pair pair;
  pair.format = Format::stockholm;
  pair.number = 12;
  // The byte \xe9 is not valid UTF-8 on its own, and the description mixes a tab, quotes, a
  // backslash and control characters. The second row covers the empty description and absent
  // positions.
  pair.a = Row{"a\xe9/1-40", "tab\there \"quoted\" back\\slash \x01\x1f\x7f",
               "MKVLAAGIVLLLFYWGRKLLIVAAGGLLMMKVLAAGIVLL", 1, 40};
  pair.b = Row{"b", "", "MKV-AAGLVLLLFYWGRKLL-VAAGG-LMMKVLAAGIVLL", 0, 0};
  pair.figures = {{"Prob", "99.8"}, {"E-value", "1.1e-30"},
                  {"Prob", "12"},   {"Identities", "57/150 (38.0%)"},
                  {"x\xff", "inf"}, {"Hex", "0x1F"},
                  {"Zero", "-0"}};
  Judgement judged;
  judge_pair(pair, judged);
  ASSERT_EQ(judged.stop, Stop::none);
  const std::vector<std::string> warnings = {"one \"warning\"", "two\n"};
  JsonRecord record;
  record.name = "f.sto#12 a/b";
  record.path = "f\xe9.sto";
  record.status = "judged";
  record.pair = &pair;
  record.judged = &judged;
  record.warnings = &warnings;
  // 5e-324 is the smallest positive double: divided by 3 below it rounds to zero, and times 7 it
  // is still subnormal. 1.0 shows how a whole-numbered double is written.
  const double extremes[] = {0.1,
                             -0.0,
                             1e-300,
                             1e300,
                             5e-324,
                             123456789.125,
                             1.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan("")};
  for (double value : extremes) {
    SCOPED_TRACE(value);
    judged.scores.hca_score = value;
    judged.share = -value;
    judged.significance.score = value / 3;
    judged.significance.observed_log = value * 7;
    judged.threshold = value;
    for (bool traced : {true, false}) {
      // With traced off, observed_log still holds a number, yet both sides must write null.
      judged.significance.traced = traced;
      std::string line;
      append_json_line(line, record);
      EXPECT_EQ(line, library_line(record));
    }
  }
  // Nothing judged, no pair, no warnings; a stopped judgement.
  record.judged = nullptr;
  // The pair stays set for the first comparison, so rows and figures are still written while
  // "stop" is null. Clearing it next turns format, pair number and both rows into null and leaves
  // figures empty.
  record.warnings = nullptr;
  record.message = "line 3: character '?' in \"the\" row";
  record.status = "malformed";
  std::string line;
  append_json_line(line, record);
  EXPECT_EQ(line, library_line(record));
  record.pair = nullptr;
  line.clear();
  append_json_line(line, record);
  EXPECT_EQ(line, library_line(record));
  // Gaps replace the whole second row at unchanged length, so the judgement stops. This covers a
  // judgement that is present but adds no fields after "figures".
  pair.b.text.assign(pair.b.text.size(), '-');
  judge_pair(pair, judged);
  ASSERT_NE(judged.stop, Stop::none);
  record.pair = &pair;
  record.judged = &judged;
  record.status = "stopped";
  line.clear();
  append_json_line(line, record);
  EXPECT_EQ(line, library_line(record));
}

// The text of a file of the source tree, its line breaks as blanks, so that
// a list wrapped over lines reads as one.
std::string source_text(const std::string& name) {
  // A file that cannot be opened yields an empty text, so the searches in it fail and the test
  // reports them.
  std::ifstream in(std::string(HCAPAIR_SOURCE) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string joined = text.str();
  // Each line feed becomes exactly one blank. Indentation after a wrapped line would add more
  // blanks, and a list joined by single blanks would no longer be found.
  for (char& c : joined)
    if (c == '\n') c = ' ';
  return joined;
}

// The record's keys after the file's figures are the table's fields, in
// order, and the manual and both READMEs list them all, in that order, as
// the help of the module's Judgement names each.
TEST(JsonLines, OneListNamesTheFieldsOfRecordAttributesAndDocs) {
  Pair pair;
  pair.format = Format::fasta;
  pair.a = Row{"a", "", "MKVLAAGIVLLLFYWGRKLL", 0, 0};
  pair.b = Row{"b", "", "MKV-AAGLVLLLFYWGRKLL", 0, 0};
  Judgement judged;
  judge_pair(pair, judged);
  ASSERT_EQ(judged.stop, Stop::none);
  JsonRecord record;
  record.status = "judged";
  record.pair = &pair;
  record.judged = &judged;
  std::string line;
  append_json_line(line, record);
  std::vector<std::string> keys;
  // Parsing into ordered_json keeps the keys in the order of the line; the library's default
  // object type would sort them by name.
  const ordered_json object = ordered_json::parse(line);
  for (const auto& item : object.items()) keys.push_back(item.key());
  std::vector<std::string> fields;
  std::string plain, quoted;
  for (const JudgementField& field : judgement_fields) {
    fields.push_back(field.name);
    plain += (plain.empty() ? "" : ", ") + std::string(field.name);
    quoted += (quoted.empty() ? "`" : ", `") + std::string(field.name) + "`";
  }
  // Guards the arithmetic below: with no more keys than fields, the iterator or the index would
  // fall before the first key.
  ASSERT_GT(keys.size(), fields.size());
  EXPECT_EQ(std::vector<std::string>(keys.end() - fields.size(), keys.end()),
            fields);
  EXPECT_EQ(keys[keys.size() - fields.size() - 1], "figures");
  // The full stop is part of the search, so the manual's list must end right after the last field.
  EXPECT_NE(source_text("docs/hcabatch.1").find(plain + "."), std::string::npos)
      << plain;
  for (const char* readme : {"README.md", "python/README.md"})
    EXPECT_NE(source_text(readme).find(quoted), std::string::npos)
        << readme << ": " << quoted;
  const std::string help = source_text("python/hcapair/__init__.py");
  // Only the presence of each name after a blank is checked here, not the order. A name at the
  // start of a line matches too, since the line feed before it was made a blank.
  for (const std::string& field : fields)
    EXPECT_NE(help.find(" " + field), std::string::npos) << field;
}

}  // namespace
}  // namespace hcapair
