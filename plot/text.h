// Outside text made safe for an SVG file: header lines and file names arrive
// as arbitrary bytes, and a browser refuses the whole picture over one stray
// '<' or one byte that is not UTF-8. Owns that escaping, and the estimate of
// how wide a text is drawn, which decides where a long line is shortened.
#pragma once

#include <string>
#include <string_view>

namespace hcapair {

// Appends `bytes` as XML character data that is also safe inside a quoted
// attribute value: < & > " ' become entity references; each byte that does
// not start a valid UTF-8 sequence, and each character XML forbids (U+FFFE,
// U+FFFF), becomes U+FFFD; control characters other than tab (C0, DEL and
// C1) are dropped, which also drops a header line's CR and LF.
void append_xml_text(std::string& out, std::string_view bytes);

inline std::string xml_text(std::string_view bytes) {
  std::string s;
  append_xml_text(s, bytes);
  return s;
}

// An upper bound of the width in pixels of `bytes` drawn at `font_size`
// pixels in the pictures' fonts, regular or bold: each ASCII character at
// its widest in the first font named, any other character as one em.
int text_width(std::string_view bytes, int font_size);

// The longest leading part of `bytes`, ending at a character's end, whose
// text_width is at most `width`: all of it when it fits, else a prefix that
// leaves room for an ellipsis ("\xE2\x80\xA6") after it.
std::string_view fitting_text(std::string_view bytes, int font_size, int width);

// `bytes` shortened in the middle to fit `width` pixels: its first
// characters, up to a third of the width, then an ellipsis ("\xE2\x80\xA6"),
// then as many of its last characters as fit after them, where names that
// share a long start (a database's prefix, an accession) tell each other
// apart. All of it when it fits; never cut inside a character.
std::string middle_shortened(std::string_view bytes, int font_size, int width);

// Appends as much of `bytes` as fits in `width` pixels (fitting_text), as
// XML text; when it is shortened, an ellipsis and the whole as a <title>, the
// enclosing element's tooltip.
void append_fitting_text(std::string& out, std::string_view bytes,
                         int font_size, int width);

// A picture's first title line, at 16 pixels from its left and 28 from its
// top in a 16-pixel font: `heading`, `name` and `tail`, in a picture `width`
// pixels wide. A name too long for the room is shortened with an ellipsis
// and shows whole as the line's tooltip; the other two are shown whole.
void put_title_line(std::string& out, std::string_view heading,
                    std::string_view name, std::string_view tail, int width);

}  // namespace hcapair
