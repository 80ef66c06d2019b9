// The JSON Lines record of one pair: what its file says about it (format,
// number, ids, descriptions, ranges, the search tool's own figures) beside
// every field of its judgement (report/judgement_fields.h), one object a
// line, so that a script can rank hits by this method's significance beside
// the tool's. Bytes only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "judge/judge.h"
#include "pairs/pairs.h"

namespace hcapair {

struct JsonRecord {
  std::string_view name;       // the row's name
  std::string_view path;       // the input file as given
  std::string_view status;     // file_status_name of the outcome
  std::string_view message;    // why it was not judged; empty when judged
  const Pair* pair = nullptr;  // what was read; null when nothing was
  // The judgement, stopped or whole; null when no pair reached the judge.
  const Judgement* judged = nullptr;
  // The warnings on what the judge read (report/warnings.h); null for none.
  const std::vector<std::string>* warnings = nullptr;
};

// Appends the record's object and a line feed. Text that is not valid UTF-8
// (a Latin-1 name, say) is taken byte by byte as Latin-1, so every name
// survives as readable text. Numbers are JSON numbers, written shortest so
// that they read back as the same double; a value that is not a number, or
// is infinite, is null. A figure of the tool's that reads whole as a number
// is a number, otherwise a string.
void append_json_line(std::string& out, const JsonRecord& record);

// Text as valid UTF-8, by the rule above.
std::string as_utf8(std::string_view text);

// Whether a figure of the tool's is a number by the rule above, and if so
// which. Shared so that whatever else shows the figures ranks them as the
// record writes them.
bool figure_number(const std::string& text, double& value);

}  // namespace hcapair
