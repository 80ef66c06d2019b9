#include "report/jsonl.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "report/judgement_fields.h"

namespace hcapair {

namespace {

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

// The record is written straight into `out`, as the JSON library's compact
// dump writes the same object (its key order, escapes and numbers, the
// shortest text that reads back as the same double by its own to_chars): a
// record built as the library's objects took dozens of small allocations,
// five times the judging itself, and on several threads they queued on the
// heap's lock.

// Text already valid UTF-8, quoted and escaped.
void put_escaped(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (static_cast<unsigned char>(c) <= 0x1F) {
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Any text, made valid UTF-8 by the rule of as_utf8, quoted and escaped.
void put_text(std::string& out, std::string_view text) {
  bool valid = true;
  for (std::size_t at = 0; at < text.size() && valid;) {
    std::size_t length = utf8_length(text, at);
    valid = length > 0;
    at += length;
  }
  if (valid)
    put_escaped(out, text);
  else
    put_escaped(out, as_utf8(text));
}

void put_key(std::string& out, const char* key, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

void put_integer(std::string& out, long long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void put_null_or_integer(std::string& out, bool given, long long value) {
  if (given)
    put_integer(out, value);
  else
    out += "null";
}

// A double as the library writes it; null when not finite.
void put_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> digits;
  char* end = nlohmann::detail::to_chars(digits.data(),
                                         digits.data() + digits.size(), value);
  out.append(digits.data(), end);
}

void put_row(std::string& out, const Row& row) {
  out += '{';
  put_key(out, "id", true);
  put_text(out, row.id);
  put_key(out, "description");
  put_text(out, row.description);
  put_key(out, "start");
  put_null_or_integer(out, row.start > 0, row.start);
  put_key(out, "end");
  put_null_or_integer(out, row.end > 0, row.end);
  out += '}';
}

// The tool's figures as an object: a name given twice keeps its first place
// and takes its last value, as in the library's ordered object.
void put_figures(std::string& out, const std::vector<Figure>& figures) {
  out += '{';
  bool first = true;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    std::string name = as_utf8(figures[i].name);
    bool seen = false;
    for (std::size_t k = 0; k < i && !seen; ++k)
      seen = as_utf8(figures[k].name) == name;
    if (seen) continue;
    std::size_t last = i;
    for (std::size_t k = i + 1; k < figures.size(); ++k)
      if (as_utf8(figures[k].name) == name) last = k;
    if (!first) out += ',';
    first = false;
    put_escaped(out, name);
    out += ':';
    double value = 0;
    if (figure_number(figures[last].value, value))
      put_number(out, value);
    else
      put_text(out, figures[last].value);
  }
  out += '}';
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
  out += '{';
  put_key(out, "name", true);
  put_text(out, record.name);
  put_key(out, "file");
  put_text(out, record.path);
  const Pair* pair = record.pair;
  put_key(out, "format");
  if (pair)
    put_escaped(out, format_name(pair->format));
  else
    out += "null";
  put_key(out, "pair");
  put_null_or_integer(out, pair && pair->number > 0, pair ? pair->number : 0);
  put_key(out, "status");
  put_escaped(out, record.status);
  const Judgement* judged = record.judged;
  const char* stop = judged ? stop_name(judged->stop) : nullptr;
  put_key(out, "stop");
  if (stop)
    put_escaped(out, stop);
  else
    out += "null";
  put_key(out, "message");
  if (record.message.empty())
    out += "null";
  else
    put_text(out, record.message);
  put_key(out, "warnings");
  out += '[';
  if (record.warnings)
    for (std::size_t i = 0; i < record.warnings->size(); ++i) {
      if (i > 0) out += ',';
      put_text(out, (*record.warnings)[i]);
    }
  out += ']';
  const bool rows = pair && !pair->a.id.empty();
  put_key(out, "a");
  if (rows)
    put_row(out, pair->a);
  else
    out += "null";
  put_key(out, "b");
  if (rows)
    put_row(out, pair->b);
  else
    out += "null";
  put_key(out, "figures");
  if (pair)
    put_figures(out, pair->figures);
  else
    out += "{}";
  if (judged && judged->stop == Stop::none) {
    const JudgedFigures figures = judged_figures(*judged);
    const bool traced = figures.significance.traced;
    for (const JudgementField& field : judgement_fields) {
      put_key(out, field.name);
      switch (field.kind) {
        case FieldKind::window: {
          const CommonWindow& window = figures.columns.window;
          out += "{\"start\":";
          put_integer(out, window.start);
          out += ",\"end\":";
          put_integer(out, window.end);
          out += ",\"length\":";
          put_integer(out, window.length);
          out += '}';
          break;
        }
        case FieldKind::integer:
          put_integer(out, field.integer(figures));
          break;
        case FieldKind::number:
          put_number(out, field.number(figures));
          break;
        case FieldKind::traced_number:
          if (traced)
            put_number(out, field.number(figures));
          else
            out += "null";
          break;
        case FieldKind::traced_integer:
          put_null_or_integer(out, traced, traced ? field.integer(figures) : 0);
          break;
        case FieldKind::verdict:
          put_escaped(out, verdict_text(figures.verdict));
          break;
      }
    }
  }
  out += "}\n";
}

}  // namespace hcapair
