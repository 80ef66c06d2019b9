// The few pieces of SVG text both pictures share: the document's opening and
// closing, and appending integers and fixed text in one call. Coordinates are
// whole numbers of pixels throughout, so a picture's bytes are the same on
// every platform.
#pragma once

#include <string>
#include <string_view>

#include "report/format.h"

namespace hcapair {

inline void put_piece(std::string& out, std::string_view text) { out += text; }
inline void put_piece(std::string& out, int value) { append_int(out, value); }

// Appends each piece in turn: text as it is, integers in decimal.
template <typename... Pieces>
void put(std::string& out, const Pieces&... pieces) {
  (put_piece(out, pieces), ...);
}

// The XML declaration and the opening <svg> tag of a picture `width` by
// `height` pixels, with a white background.
void open_svg(std::string& out, int width, int height);

inline void close_svg(std::string& out) { out += "</svg>\n"; }

}  // namespace hcapair
