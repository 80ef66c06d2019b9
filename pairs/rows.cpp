#include <cstring>

#include "pairs/pairs.h"

namespace hcapair {

namespace {

struct FormatEntry {
  Format format;
  const char* name;
};

constexpr FormatEntry format_names[] = {
    {Format::own, "own"},         {Format::pir, "pir"},
    {Format::fasta, "fasta"},     {Format::a3m, "a3m"},
    {Format::clustal, "clustal"}, {Format::stockholm, "stockholm"},
    {Format::emboss, "emboss"},   {Format::hhr, "hhr"},
    {Format::blast, "blast"},     {Format::blast_tab, "blast-tab"},
};

bool is_gap(char c) { return c == '-' || c == '.' || c == '~'; }

}  // namespace

const char formats_read[] =
    "the program's own two records, PIR, aligned FASTA, A2M, A3M, Clustal, "
    "Stockholm, EMBOSS pair and srspair, HH-suite .hhr, BLAST text "
    "(-outfmt 0) and BLAST tabular (-outfmt 6 or 7 with qseq and sseq)";

const char* format_name(Format format) {
  for (const FormatEntry& entry : format_names)
    if (entry.format == format) return entry.name;
  return "unknown";
}

bool format_from_name(std::string_view name, Format& format) {
  if (name == "a2m") {
    format = Format::fasta;
    return true;
  }
  for (const FormatEntry& entry : format_names) {
    if (name == entry.name) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

bool next_line(LineReader& in) {
  if (in.held) {
    in.held = false;
    ++in.number;
    return true;
  }
  in.line.clear();
  ByteCursor& cursor = in.cursor;
  bool any = false;
  for (;;) {
    if (cursor.next == cursor.end && !refill(cursor)) break;
    any = true;
    const char* start = cursor.next;
    const void* found =
        std::memchr(start, '\n', static_cast<std::size_t>(cursor.end - start));
    if (found) {
      const char* feed = static_cast<const char*>(found);
      in.line.append(start, feed);
      cursor.next = feed + 1;
      if (!in.line.empty() && in.line.back() == '\r') in.line.pop_back();
      ++in.number;
      return true;
    }
    in.line.append(start, cursor.end);
    cursor.next = cursor.end;
  }
  if (!any) {
    in.ended = true;
    return false;
  }
  // The last line, without a line feed.
  if (!in.line.empty() && in.line.back() == '\r') in.line.pop_back();
  ++in.number;
  return true;
}

void unread_line(LineReader& in) {
  in.held = true;
  --in.number;
}

bool row_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_gap(c) ||
         c == '*';
}

bool project_pair(Pair& pair, Fault& fault) {
  std::string& a = pair.a.text;
  std::string& b = pair.b.text;
  if (a.size() != b.size()) {
    fault.line = pair.line;
    fault.message = "the two rows differ in length (" +
                    std::to_string(a.size()) + " and " +
                    std::to_string(b.size()) + " columns)";
    return false;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (!row_character(x) || !row_character(y)) {
      char bad = row_character(x) ? y : x;
      fault.line = pair.line;
      fault.message = std::string("character '") + bad +
                      "' in a sequence row, column " + std::to_string(i + 1);
      return false;
    }
    if (is_gap(x) && is_gap(y)) continue;
    auto judged = [](char c) -> char {
      if (is_gap(c)) return '-';
      if (c == '*') return 'X';
      if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
      return c;
    };
    a[kept] = judged(x);
    b[kept] = judged(y);
    ++kept;
  }
  a.resize(kept);
  b.resize(kept);
  return true;
}

namespace {

void append_record(std::string& out, const Row& row) {
  out += '>';
  out += row.id;
  if (!row.description.empty()) {
    out += ' ';
    out += row.description;
  }
  out += '\n';
  constexpr std::size_t width = 60;
  for (std::size_t at = 0; at < row.text.size(); at += width) {
    if (at > 0) out += '\n';
    out.append(row.text, at, width);
  }
  out += "*\n";
}

}  // namespace

void own_format_text(Pair& pair) {
  pair.text.clear();
  append_record(pair.text, pair.a);
  append_record(pair.text, pair.b);
}

}  // namespace hcapair
