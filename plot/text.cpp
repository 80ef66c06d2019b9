#include "plot/text.h"

#include <vector>

namespace hcapair {

namespace {

const char replacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Length of the valid UTF-8 sequence that starts `bytes`, with its code point
// in `*code`; 0 when the first byte starts none (a stray continuation byte,
// an overlong form, a surrogate, a value past U+10FFFF or a cut sequence).
std::size_t utf8_sequence(std::string_view bytes, unsigned* code) {
  auto byte = [&bytes](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  unsigned lead = byte(0);
  std::size_t length;
  unsigned low;  // least code point this length may carry
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, low = 0x80, *code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, low = 0x800, *code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, low = 0x10000, *code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (byte(i) & 0x3F);
  }
  if (*code < low || *code > 0x10FFFF) return 0;
  if (*code >= 0xD800 && *code <= 0xDFFF) return 0;
  return length;
}

// Advance widths of ' ' to '~' in hundredths of an em: the larger of the
// regular and the bold face of the first font the pictures name.
constexpr unsigned char ascii_width[95] = {
    35,  46, 53, 84, 70, 101, 88, 31,  46, 46, 53, 84, 38, 42,  38, 37,
    70,  70, 70, 70, 70, 70,  70, 70,  70, 70, 40, 40, 84, 84,  84, 59,
    100, 78, 77, 74, 84, 69,  69, 83,  84, 38, 38, 78, 64, 100, 84, 86,
    74,  86, 78, 73, 69, 82,  78, 111, 78, 73, 73, 46, 37, 46,  84, 50,
    50,  68, 72, 60, 72, 68,  44, 72,  72, 35, 35, 67, 35, 105, 72, 69,
    72,  72, 50, 60, 48, 72,  66, 93,  65, 66, 59, 72, 37, 72,  84};

// Width of the character starting `bytes` in hundredths of an em, and its
// length in bytes in `*length`.
int character_width(std::string_view bytes, std::size_t* length) {
  unsigned code;
  *length = utf8_sequence(bytes, &code);
  if (*length == 0) {
    *length = 1;
    return 100;
  }
  if (code >= 0x20 && code < 0x7F) return ascii_width[code - 0x20];
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) ? 0 : 100;
}

// Hundredths of an em to pixels at `font_size`, rounded up.
int to_pixels(long hundredths, int font_size) {
  return static_cast<int>((hundredths * font_size + 99) / 100);
}

}  // namespace

int text_width(std::string_view bytes, int font_size) {
  long total = 0;
  std::size_t length;
  for (; !bytes.empty(); bytes.remove_prefix(length))
    total += character_width(bytes, &length);
  return to_pixels(total, font_size);
}

std::string_view fitting_text(std::string_view bytes, int font_size,
                              int width) {
  if (text_width(bytes, font_size) <= width) return bytes;
  long room = width - to_pixels(100, font_size);  // the ellipsis
  long total = 0;
  std::size_t length, end = 0;
  for (std::string_view rest = bytes; !rest.empty();
       rest.remove_prefix(length), end += length) {
    total += character_width(rest, &length);
    if (to_pixels(total, font_size) > room) break;
  }
  return bytes.substr(0, end);
}

std::string middle_shortened(std::string_view bytes, int font_size, int width) {
  if (text_width(bytes, font_size) <= width) return std::string(bytes);
  std::vector<std::size_t> ends;  // of each character, in bytes
  std::vector<int> widths;        // of each, in hundredths of an em
  for (std::size_t at = 0, length; at < bytes.size(); at += length) {
    widths.push_back(character_width(bytes.substr(at), &length));
    ends.push_back(at + length);
  }
  // to_pixels(h) <= width exactly when h <= 100 width / font_size.
  const long room = 100L * width / font_size - 100;  // less the ellipsis
  long used = 0;
  std::size_t first = 0;  // characters kept from the start
  while (first < widths.size() && 3 * (used + widths[first]) <= room)
    used += widths[first++];
  std::size_t last = widths.size();  // the end kept starts at character last
  while (last > first && used + widths[last - 1] <= room)
    used += widths[--last];
  std::string shown(bytes.substr(0, first == 0 ? 0 : ends[first - 1]));
  shown += "\xE2\x80\xA6";
  if (last < widths.size())
    shown += bytes.substr(last == 0 ? 0 : ends[last - 1]);
  return shown;
}

void append_xml_text(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + bytes.size());
  while (!bytes.empty()) {
    unsigned code;
    std::size_t length = utf8_sequence(bytes, &code);
    if (length == 0) {
      out += replacement;
      bytes.remove_prefix(1);
      continue;
    }
    switch (code) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case 0xFFFE:
      case 0xFFFF:
        out += replacement;
        break;
      default:
        bool control =
            (code < 0x20 && code != '\t') || (code >= 0x7F && code <= 0x9F);
        if (!control) out.append(bytes.data(), length);
    }
    bytes.remove_prefix(length);
  }
}

void put_title_line(std::string& out, std::string_view heading,
                    std::string_view name, std::string_view tail, int width) {
  std::string_view shown = fitting_text(
      name, 16, width - 32 - text_width(heading, 16) - text_width(tail, 16));
  out += "<text x=\"16\" y=\"28\" font-size=\"16\">";
  out += heading;
  append_xml_text(out, shown);
  if (shown.size() < name.size()) {
    out += "\xE2\x80\xA6<title>";
    append_xml_text(out, name);
    out += "</title>";
  }
  out += tail;
  out += "</text>\n";
}

void append_fitting_text(std::string& out, std::string_view bytes,
                         int font_size, int width) {
  std::string_view shown = fitting_text(bytes, font_size, width);
  append_xml_text(out, shown);
  if (shown.size() == bytes.size()) return;
  out += "\xE2\x80\xA6<title>";
  append_xml_text(out, bytes);
  out += "</title>";
}

}  // namespace hcapair
