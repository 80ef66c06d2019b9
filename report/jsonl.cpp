/*
 * Builds one JSON object per record and appends it as a line. append_json_line fills an
 * insertion-ordered object, so keys appear in the order they are assigned. Names, ids, messages
 * and warnings first pass through as_utf8, because dump() throws on invalid UTF-8. Most absent
 * values become null, but the keys from window to verdict are left out altogether unless a
 * judgement ran without a stop.
 */
#include "report/jsonl.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace hcapair {

namespace {

using nlohmann::ordered_json;

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  unsigned char lead = byte(at);
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads of later bytes. A sequence cut off by the end of the text counts as
  // invalid, so as_utf8 then converts its bytes one at a time.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

ordered_json number(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

// A number goes through double, so a figure of "150" is written as 150.0.
ordered_json figure_value(const std::string& text) {
  double value = 0;
  if (figure_number(text, value)) return value;
  return as_utf8(text);
}

ordered_json row_object(const Row& row) {
  ordered_json object;
  object["id"] = as_utf8(row.id);
  object["description"] = as_utf8(row.description);
  // A position of zero or below becomes null.
  object["start"] = row.start > 0 ? ordered_json(row.start) : nullptr;
  object["end"] = row.end > 0 ? ordered_json(row.end) : nullptr;
  return object;
}

}  // namespace

// Decides at each position, not once for the whole text, so valid sequences are copied and stray
// bytes between them converted. A lone 0xE9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3, and 0xE9 & 0x3F is
// 0x29.
std::string as_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = utf8_length(text, at);
    if (length > 0) {
      out.append(text, at, length);
      at += length;
    } else {
      // Latin-1: the byte is the code point, two bytes in UTF-8.
      unsigned char c = static_cast<unsigned char>(text[at++]);
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A number when the whole text is one ("1.1e-30", "99.8"); "57/150
// (38.0%)" stays text, and so do hexadecimal, infinity and NaN, which strtod
// would take but no search tool means.
bool figure_number(const std::string& text, double& value) {
  // On empty text strtod consumes nothing and end equals start, which would pass the whole-text
  // test below.
  if (text.empty()) return false;
  const char* start = text.c_str();
  char* end = nullptr;
  double read = std::strtod(start, &end);
  // Text left over after the number fails the first test; an overflow such as "1e999" reads as
  // infinity and fails the second.
  if (end != start + text.size() || !std::isfinite(read) ||
      text.find_first_of("xXnN") != std::string::npos)
    return false;
  value = read;
  return true;
}

void append_json_line(std::string& out, const JsonRecord& record) {
  ordered_json object;
  object["name"] = as_utf8(record.name);
  object["file"] = as_utf8(record.path);
  const Pair* pair = record.pair;
  object["format"] = pair ? ordered_json(format_name(pair->format)) : nullptr;
  object["pair"] =
      pair && pair->number > 0 ? ordered_json(pair->number) : nullptr;
  object["status"] = std::string(record.status);
  const Judgement* judged = record.judged;
  const char* stop = judged ? stop_name(judged->stop) : nullptr;
  object["stop"] = stop ? ordered_json(stop) : nullptr;
  object["message"] =
      record.message.empty() ? nullptr : ordered_json(as_utf8(record.message));
  // array() makes an empty list print as []; a default-constructed value would print as null.
  ordered_json warnings = ordered_json::array();
  if (record.warnings)
    for (const std::string& warning : *record.warnings)
      warnings.push_back(as_utf8(warning));
  object["warnings"] = warnings;
  // The first row's id decides for both: when it is empty, b is null too, whatever it holds.
  if (pair && !pair->a.id.empty()) {
    object["a"] = row_object(pair->a);
    object["b"] = row_object(pair->b);
  } else {
    object["a"] = nullptr;
    object["b"] = nullptr;
  }
  // A repeated figure name keeps its first place in the object but takes the last value.
  ordered_json figures = ordered_json::object();
  if (pair)
    for (const Figure& figure : pair->figures)
      figures[as_utf8(figure.name)] = figure_value(figure.value);
  object["figures"] = figures;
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
    // Null marks a significance that was not traced, which a zero would hide.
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
  // dump() escapes line breaks inside strings, so the record stays on one line. It finishes before
  // out is changed, so an exception leaves no partial record.
  out += object.dump();
  out += '\n';
}

}  // namespace hcapair
