#include "plot/text.h"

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

}  // namespace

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

}  // namespace hcapair
