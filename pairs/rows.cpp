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

namespace {

constexpr std::array<char, 256> judged_characters() {
  std::array<char, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c - 'a' + 'A');
  table['-'] = table['.'] = table['~'] = '-';
  table['*'] = 'X';
  return table;
}

}  // namespace

const std::array<char, 256> judged_character = judged_characters();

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
  // The rows are turned into the judge's letters in place, then, only when
  // some column holds two gaps, closed up over those columns.
  char* x = a.data();
  char* y = b.data();
  const std::size_t n = a.size();
  bool both_gaps = false;
  for (std::size_t i = 0; i < n; ++i) {
    char ja = judged_character[static_cast<unsigned char>(x[i])];
    char jb = judged_character[static_cast<unsigned char>(y[i])];
    if ((ja == 0) | (jb == 0)) {
      fault.line = pair.line;
      fault.message = std::string("character '") + (ja == 0 ? x[i] : y[i]) +
                      "' in a sequence row, column " + std::to_string(i + 1);
      return false;
    }
    both_gaps |= (ja == '-') & (jb == '-');
    x[i] = ja;
    y[i] = jb;
  }
  std::size_t kept = n;
  if (both_gaps) {
    kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      x[kept] = x[i];
      y[kept] = y[i];
      kept += !(x[i] == '-' && y[i] == '-');
    }
  }
  a.resize(kept);
  b.resize(kept);
  return true;
}

namespace {

void append_record(std::string& out, const Row& row) {
  out += '>';
  append_header_line(out, row);
  constexpr std::size_t width = 60;
  for (std::size_t at = 0; at < row.text.size(); at += width) {
    if (at > 0) out += '\n';
    out.append(row.text, at, width);
  }
  out += "*\n";
}

}  // namespace

void append_header_line(std::string& out, const Row& row) {
  out += row.id;
  if (!row.description.empty()) {
    out += ' ';
    out += row.description;
  }
  out += '\n';
}

std::string own_format_text(const Pair& pair) {
  if (pair.format == Format::own) return pair.text;
  std::string text;
  append_record(text, pair.a);
  append_record(text, pair.b);
  return text;
}

}  // namespace hcapair
