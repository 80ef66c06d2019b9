// A PNG image made in memory: an indexed-colour image (one byte a pixel, a
// palette of at most 256 colours, one of them transparent if asked), for
// pictures with more cells than SVG shapes can carry. Bytes only; the
// caller decides where they go.
#pragma once

#include <string>
#include <vector>

namespace hcapair {

struct PngColour {
  unsigned char red, green, blue;  // 0 to 255 each
};

struct IndexedImage {
  int width = 0, height = 0;  // pixels, 1 or more each
  // Palette indices, row by row from the top, width * height of them; each
  // below palette.size().
  std::vector<unsigned char> pixels;
  std::vector<PngColour> palette;  // 1 to 256 colours
  int transparent = -1;            // the palette index drawn transparent; -1
                                   // for none
};

// The PNG file of `image`, every byte of it, its pixels stored as they are.
std::string png_bytes(const IndexedImage& image);

// The same image packed: each byte a copy of the row above, a run of the
// byte before, or a literal, in deflate's fixed codes. For images of long
// runs and repeated rows, a small share of png_bytes' size.
std::string packed_png_bytes(const IndexedImage& image);

// `bytes` in base64 (the standard alphabet, '=' padded), as a data: URI
// carries it.
std::string base64(const std::string& bytes);

}  // namespace hcapair
