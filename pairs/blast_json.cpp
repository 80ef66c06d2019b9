// BLAST JSON (blastp -outfmt 15, and each per-query file of -outfmt 13) as
// pairs, one HSP at a time, read as a stream of JSON tokens: only the values
// a pair needs are kept, each by what holds it in the report (a search's
// query, a hit's first description, an HSP's figures and rows). The pair is
// made as BLAST XML's is (blast_hsp_pair), so both give what the pairwise
// text gives; PSI-BLAST's "iterations" are its rounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// What an object or array is in the report.
enum Role : int {
  other,
  iterations,    // "iterations": [...], PSI-BLAST's rounds
  iteration,     // one of them
  search,        // "search": {...}, one query's results
  hits,          // "hits": [...]
  hit,           // one of them
  descriptions,  // a hit's "description": [...]
  description,   // the first of them, which names the hit
  hsps,          // a hit's "hsps": [...]
  hsp,           // one of them
};

// What may come next.
enum Expect : int {
  value,           // any value (the report itself, after ':' or ',')
  key_or_close,    // after '{'
  key,             // after ',' in an object
  colon,           // after a key
  comma_or_close,  // after a value
  value_or_close,  // after '['
  nothing,         // the report has closed
};

// BLAST's reports nest their brackets about ten deep; deeper ones are no
// report, and are refused before their nesting grows without bound.
constexpr std::size_t max_json_depth = 64;

// The role of an object or array opened in `parent` under `key`.
int role_of(const BlastJsonPlace& place, char bracket) {
  if (place.open.empty()) return other;
  const BlastJsonPlace::Open& parent = place.open.back();
  std::string_view name;  // the key it is the value of
  if (parent.bracket == '{') name = place.key;
  if (bracket == '[') {
    if (name == "iterations") return iterations;
    if (name == "hits") return hits;
    if (parent.role == hit && name == "description") return descriptions;
    if (parent.role == hit && name == "hsps") return hsps;
    return other;
  }
  if (name == "search") return search;
  switch (parent.role) {
    case iterations:
      return iteration;
    case hits:
      return hit;
    case descriptions:
      return parent.items == 0 ? description : other;
    case hsps:
      return hsp;
    default:
      return other;
  }
}

// The slot a value of `key` in an object of `role` goes to; null for a value
// not kept.
std::string* slot_of(BlastHsp& kept, int role, std::string_view key) {
  struct Slot {
    int role;
    std::string_view key;
    std::string BlastHsp::*slot;
  };
  static const Slot slots[] = {
      {iteration, "iter_num", &BlastHsp::round},
      {search, "query_id", &BlastHsp::query_id},
      {search, "query_title", &BlastHsp::query_def},
      {description, "id", &BlastHsp::hit_id},
      {description, "title", &BlastHsp::hit_def},
      {hsp, "bit_score", &BlastHsp::bit_score},
      {hsp, "score", &BlastHsp::score},
      {hsp, "evalue", &BlastHsp::evalue},
      {hsp, "identity", &BlastHsp::identity},
      {hsp, "positive", &BlastHsp::positive},
      {hsp, "query_from", &BlastHsp::query_from},
      {hsp, "query_to", &BlastHsp::query_to},
      {hsp, "hit_from", &BlastHsp::hit_from},
      {hsp, "hit_to", &BlastHsp::hit_to},
      {hsp, "align_len", &BlastHsp::align_len},
      {hsp, "gaps", &BlastHsp::gaps},
      {hsp, "qseq", &BlastHsp::qseq},
      {hsp, "hseq", &BlastHsp::hseq},
  };
  if (role == other) return nullptr;
  for (const Slot& slot : slots)
    if (slot.role == role && key == slot.key) return &(kept.*slot.slot);
  return nullptr;
}

void clear_hsp(BlastHsp& kept) {
  for (std::string* slot :
       {&kept.qseq, &kept.hseq, &kept.query_from, &kept.query_to,
        &kept.hit_from, &kept.hit_to, &kept.bit_score, &kept.score,
        &kept.evalue, &kept.identity, &kept.positive, &kept.gaps,
        &kept.align_len})
    slot->clear();
}

void append_utf8(unsigned long code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The four hex digits of a \u escape at `at`; -1 when they are not.
long hex4(std::string_view line, std::size_t at) {
  if (at + 4 > line.size()) return -1;
  long code = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    char c = line[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

// The string whose opening quote is at `at`, decoded into `out`; moves `at`
// past its closing quote. A message when it is malformed (a JSON string
// never spans lines: a line break inside one is written "\n").
std::string read_string(std::string_view line, std::size_t& at,
                        std::string& out) {
  out.clear();
  for (std::size_t i = at + 1; i < line.size();) {
    std::size_t stop = first_of_two(line, i, '"', '\\');
    if (stop == line.size()) break;
    out.append(line.substr(i, stop - i));
    if (line[stop] == '"') {
      at = stop + 1;
      return {};
    }
    if (stop + 1 >= line.size()) break;
    char c = line[stop + 1];
    i = stop + 2;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        long code = hex4(line, i);
        i += 4;
        // A character past the first 65,536 is two escapes, a surrogate pair.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < line.size() &&
            line[i] == '\\' && line[i + 1] == 'u') {
          long low = hex4(line, i + 2);
          if (low >= 0xDC00 && low < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        if (code < 1 || (code >= 0xD800 && code < 0xE000))
          return "a \\u escape that is no character";
        append_utf8(static_cast<unsigned long>(code), out);
        break;
      }
      default:
        return std::string("an unknown escape '\\") + c + "' in a string";
    }
  }
  return "a string not closed on its line";
}

// Whether `c` is one of JSON's marks, a token of its own.
bool json_mark(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',';
}

// Whether `word` is a JSON number:
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool json_number(std::string_view word) {
  std::size_t at = 0;
  auto digits = [&]() {
    std::size_t from = at;
    while (at < word.size() && word[at] >= '0' && word[at] <= '9') ++at;
    return at - from;
  };
  if (at < word.size() && word[at] == '-') ++at;
  std::size_t first = at;
  std::size_t whole = digits();
  if (whole == 0 || (whole > 1 && word[first] == '0')) return false;
  if (at < word.size() && word[at] == '.') {
    ++at;
    if (digits() == 0) return false;
  }
  if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
    ++at;
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == word.size();
}

const char* bracket_name(char bracket) {
  return bracket == '{' ? "'{'" : "'['";
}

// A value has been read whole: what the container holding it expects next.
void value_read(BlastJsonPlace& place) {
  if (place.open.empty()) {
    place.expect = nothing;
    return;
  }
  ++place.open.back().items;
  place.expect = comma_or_close;
}

Got fatal_at(long line, std::string message, Fault& fault) {
  fault.line = line;
  fault.message = std::move(message);
  return Got::fatal;
}

// What a token out of place is told: "'{' where ',' or '}' is expected (a
// closing bracket missing?)".
std::string misplaced(const BlastJsonPlace& place, const std::string& token,
                      bool is_value) {
  char closing = place.open.empty()                 ? ' '
                 : place.open.back().bracket == '{' ? '}'
                                                    : ']';
  std::string expected;
  switch (place.expect) {
    case key_or_close:
      expected = "a key or '}'";
      break;
    case key:
      expected = "a key";
      break;
    case colon:
      expected = "':'";
      break;
    case comma_or_close:
      expected = std::string("',' or '") + closing + "'";
      break;
    case value_or_close:
      expected = "a value or ']'";
      break;
    default:
      expected = "a value";
  }
  std::string shown = token.size() == 1 ? "'" + token + "'" : token;
  if (place.open.empty() && !is_value) return shown + " where none is open";
  std::string hint;
  bool bracket = token == "{" || token == "[";
  if (is_value && bracket &&
      (place.expect == key || place.expect == comma_or_close))
    hint = " (a closing bracket missing?)";
  else if (is_value && place.expect == comma_or_close)
    hint = " (a ',' missing?)";
  return shown + " where " + expected + " is expected" + hint;
}

constexpr BlastHspNames json_names = {"qseq", "hseq", "align_len"};

Got read_tokens(LineReader& in, BlastJsonPlace& place, Pair& out,
                Fault& fault) {
  std::string text;
  for (;;) {
    std::string_view line = in.line;
    std::size_t at = place.at;
    // BLAST indents each line by up to some twenty blanks.
    constexpr std::uint64_t eight_blanks = 0x2020202020202020;
    while (at + 8 <= line.size() &&
           eight_bytes(line.data() + at) == eight_blanks)
      at += 8;
    while (at < line.size() && blank(line[at])) ++at;
    place.at = at;
    if (at >= line.size()) {
      if (!next_line(in)) {
        place.ended = true;
        if (in.too_long != 0 || place.open.empty()) return Got::end;
        // A file cut short: the innermost bracket open is named where it
        // opened.
        const BlastJsonPlace::Open& last = place.open.back();
        fault.line = last.line;
        fault.message = "the file ends inside " +
                        std::string(bracket_name(last.bracket)) + " of line " +
                        std::to_string(last.line) + ", " +
                        std::to_string(place.open.size()) +
                        (place.open.size() == 1 ? " bracket" : " brackets") +
                        " open (a closing bracket missing)";
        return Got::fault;
      }
      place.at = 0;
      continue;
    }
    char c = line[place.at];
    long number = in.number;
    if (place.expect == nothing)
      return fatal_at(number, "text after the report's closing bracket", fault);
    // The token: a mark, a string, or a number, true, false or null up to
    // the next mark or blank.
    std::size_t end = place.at + 1;
    const bool mark = json_mark(c);
    if (c == '"') {
      end = place.at;
      std::string wrong = read_string(line, end, text);
      if (!wrong.empty()) return fatal_at(number, wrong, fault);
    } else if (!mark) {
      while (end < line.size() && !json_mark(line[end]) && !blank(line[end]) &&
             line[end] != '"')
        ++end;
      std::string_view word = line.substr(place.at, end - place.at);
      if (!json_number(word) && word != "true" && word != "false" &&
          word != "null")
        return fatal_at(number, quoted_text(word) + " is no JSON value", fault);
      text.assign(word.data(), word.size());
    }
    const int expect = place.expect;
    const bool is_key = c == '"' && (expect == key || expect == key_or_close);
    const bool is_value = c != '}' && c != ']' && c != ':' && c != ',';
    const bool fits =
        is_key || (is_value && (expect == value || expect == value_or_close)) ||
        (c == ':' && expect == colon) ||
        (c == ',' && expect == comma_or_close) ||
        (c == '}' && (expect == key_or_close || expect == comma_or_close)) ||
        (c == ']' && (expect == value_or_close || expect == comma_or_close));
    if (!fits) {
      std::string shown = c == '"' ? "a string"
                          : mark   ? std::string(1, c)
                                   : text.substr(0, quoted_text_bytes);
      return fatal_at(number, misplaced(place, shown, is_value), fault);
    }
    place.at = end;
    if (is_key) {
      place.key.swap(text);
      place.expect = colon;
    } else if (c == ':') {
      place.expect = value;
    } else if (c == ',') {
      place.expect = place.open.back().bracket == '{' ? key : value;
    } else if (c == '{' || c == '[') {
      if (place.open.size() == max_json_depth)
        return fatal_at(
            number,
            "brackets nested deeper than " + std::to_string(max_json_depth),
            fault);
      int role = role_of(place, c);
      place.open.push_back({c, role, number, 0});
      place.expect = c == '{' ? key_or_close : value_or_close;
      if (role == iteration) place.hsp.round.clear();
      if (role == search) {
        place.hsp.query_id.clear();
        place.hsp.query_def.clear();
      } else if (role == hit) {
        place.hsp.hit_id.clear();
        place.hsp.hit_def.clear();
      } else if (role == hsp) {
        clear_hsp(place.hsp);
        place.hsp.line = number;
      }
    } else if (c == '}' || c == ']') {
      const BlastJsonPlace::Open closed = place.open.back();
      if (closed.bracket != (c == '}' ? '{' : '['))
        return fatal_at(number,
                        "'" + std::string(1, c) + "' where " +
                            bracket_name(closed.bracket) + " of line " +
                            std::to_string(closed.line) +
                            " is open (a closing bracket missing)",
                        fault);
      place.open.pop_back();
      value_read(place);
      if (closed.role == iteration) place.hsp.round.clear();
      if (closed.role == hsp)
        return blast_hsp_pair(place.hsp, json_names, out, fault);
    } else {
      // A string or a word as a value: kept when the report's place for it
      // is one a pair needs.
      std::string* slot =
          place.open.empty() || place.open.back().bracket != '{'
              ? nullptr
              : slot_of(place.hsp, place.open.back().role, place.key);
      if (slot) slot->swap(text);
      value_read(place);
    }
  }
}

}  // namespace

Got read_blast_json(LineReader& in, BlastJsonPlace& place, Pair& out,
                    Fault& fault) {
  if (place.ended) return Got::end;
  Got got = read_tokens(in, place, out, fault);
  // After a fault in the file's structure nothing later is read: what is
  // open is no longer known.
  if (got == Got::fatal) place.ended = true;
  return got;
}

namespace {

// "{" then "BlastOutput2": -outfmt 15's report, or one of -outfmt 13's files.
bool blast_json_lines(std::string_view line, std::string_view second) {
  return trimmed(line) == "{" &&
         starts_with(trimmed(second), "\"BlastOutput2\"");
}

}  // namespace

const FormatReader blast_json_reader =
    pair_reader(blast_json_lines, read_pair_in<BlastJsonPlace, read_blast_json>,
                make_place<BlastJsonPlace>, free_place<BlastJsonPlace>);

}  // namespace hcapair
