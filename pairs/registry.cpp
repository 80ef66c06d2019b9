// The registry of formats: the table of pairs/formats.def's rows, one a
// format read or a tool's output refused by name, and what is asked of it.
// Every list of formats comes from this table: --format's names and the
// message on an unknown one, the formats a file in none is told of, the
// module's and the page's `formats`, the fuzz target's, and detection, which
// walks the rows in order and takes the first whose first lines match.
//
// To add a format NAME:
//   1. pairs/NAME.cpp: its reader, and at its end its entry,
//      `const FormatReader NAME_reader = pair_reader(NAME_lines, ...)` (or
//      alignment_reader for a multiple alignment; see pairs/readers.h), with
//      the test of its first lines and a place of its own if it keeps one
//      between calls;
//   2. tests/formats/NAME_test.cpp, against files the tool wrote;
//   3. one row in pairs/formats.def, in the place detection is to try its
//      first lines: its value in enum Format, its names and its entry;
//   4. its name in the --format lists of docs/hcabatch.1 and README.md
//      (tests/formats/registry_test.cpp fails until it is there).
// The source lists take pairs/*.cpp and tests/formats/*_test.cpp as they
// are; --help, the messages, the fuzz target and the front ends take the
// row. A tool's output refused by name is a row REFUSED(TEST), its test and
// message in pairs/refused.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// What a tool's output that the lines name is told; empty for any other.
using RefusedBy = std::string (*)(std::string_view line,
                                  std::string_view second);

// A row of pairs/formats.def, which says what each field holds.
struct FormatRow {
  Format format;     // unknown for a refused output
  const char* name;  // null for a refused output
  const char* aliases;
  const char* title;
  const char* read_as;
  const FormatReader* reader;   // null for the own format (the judge reads it)
  RefusedBy refused = nullptr;  // a refused output's test and message
};

constexpr FormatRow format_rows[] = {
#define REFUSED(test) {Format::unknown, nullptr, "", "", "", nullptr, test},
#define OWN_FORMAT(id, name, aliases, title, read_as) \
  {Format::id, name, aliases, title, read_as, nullptr},
#define FORMAT(id, name, aliases, title, read_as, reader) \
  {Format::id, name, aliases, title, read_as, &reader},
#include "pairs/formats.def"
};

const FormatRow* row_of(Format format) {
  for (const FormatRow& row : format_rows)
    if (row.name && row.format == format) return &row;
  return nullptr;
}

}  // namespace

const char* format_name(Format format) {
  const FormatRow* row = row_of(format);
  return row ? row->name : "unknown";
}

const char* format_title(Format format) {
  const FormatRow* row = row_of(format);
  return row ? row->title : "no format read";
}

bool format_from_name(std::string_view name, Format& format) {
  for (const FormatRow& row : format_rows) {
    if (!row.name) continue;
    bool named = name == row.name;
    std::string_view aliases = row.aliases;
    for (std::size_t at = 0; !named && at < aliases.size();)
      named = next_word(aliases, at) == name;
    if (named) {
      format = row.format;
      return true;
    }
  }
  return false;
}

std::vector<std::string> format_names() {
  std::vector<std::string> names;
  for (const FormatRow& row : format_rows) {
    if (!row.name) continue;
    names.push_back(row.name);
    std::string_view aliases = row.aliases;
    for (std::size_t at = 0; at < aliases.size();) {
      std::string_view alias = next_word(aliases, at);
      if (!alias.empty()) names.emplace_back(alias);
    }
  }
  return names;
}

std::string format_name_list() {
  std::string list;
  for (const std::string& name : format_names())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

std::string unknown_format_message(std::string_view shown_name) {
  std::string message = "unknown format '";
  message.append(shown_name);
  return message + "'; formats: " + format_name_list();
}

std::string formats_read() {
  std::vector<const char*> read;
  for (const FormatRow& row : format_rows)
    if (row.name) read.push_back(row.read_as);
  std::string list;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (i > 0) list += i + 1 == read.size() ? " and " : ", ";
    list += read[i];
  }
  return list;
}

std::vector<Format> formats() {
  std::vector<Format> all;
  for (const FormatRow& row : format_rows)
    if (row.name) all.push_back(row.format);
  return all;
}

bool multiple_alignment_format(Format format) {
  const FormatReader* reader = format_reader(format);
  return reader && reader->read_alignment;
}

const FormatReader* format_reader(Format format) {
  const FormatRow* row = row_of(format);
  return row ? row->reader : nullptr;
}

FirstLines read_first_lines(std::string_view line, std::string_view second) {
  FirstLines said;
  for (const FormatRow& row : format_rows) {
    if (row.refused) {
      said.refused = row.refused(line, second);
      if (!said.refused.empty()) return said;
    } else if (row.reader && row.reader->first_lines &&
               row.reader->first_lines(line, second)) {
      said.format = row.format;
      return said;
    }
  }
  return said;
}

Format named_by_first_lines(std::string_view line, std::string_view second) {
  return read_first_lines(line, second).format;
}

}  // namespace hcapair
