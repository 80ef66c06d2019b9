#include "plot/png.h"

#include <cstdint>

namespace hcapair {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>(value >> 16);
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value);
}

// The image is stored in deflate's uncompressed blocks, not compressed by
// zlib: the page's build has no zlib, and a picture must be the same bytes
// wherever it is drawn. A matrix's indices gain little from compression
// (about a quarter), and the picture stays within a few megabytes.
std::uint32_t chunk_crc(const std::string& type_and_data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : type_and_data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// zlib's checksum of the uncompressed bytes, which closes its stream.
std::uint32_t adler32(const std::string& raw) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string zlib_stream(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    out += static_cast<char>(at + n == raw.size() ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  put_u32(out, adler32(raw));
  return out;
}

// Deflate's bits, first bit lowest, into `out`.
struct BitWriter {
  std::string& out;
  std::uint32_t held = 0;
  int count = 0;
  void put(std::uint32_t bits, int n) {
    held |= bits << count;
    count += n;
    while (count >= 8) {
      out += static_cast<char>(held & 0xFF);
      held >>= 8;
      count -= 8;
    }
  }
  // A Huffman code goes in from its highest bit.
  void code(std::uint32_t bits, int n) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) reversed |= ((bits >> i) & 1u) << (n - 1 - i);
    put(reversed, n);
  }
  void finish() {
    if (count > 0) out += static_cast<char>(held & 0xFF);
    held = 0;
    count = 0;
  }
};

// A literal byte or an end or length symbol, in deflate's fixed codes.
void put_symbol(BitWriter& bits, int symbol) {
  if (symbol < 144)
    bits.code(0x30 + symbol, 8);
  else if (symbol < 256)
    bits.code(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    bits.code(symbol - 256, 7);
  else
    bits.code(0xC0 + symbol - 280, 8);
}

// A copy of `length` (3 to 258) bytes from `distance` (1 to 32768) back.
void put_copy(BitWriter& bits, int length, int distance) {
  static const int length_base[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int length_extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                     1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                     4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const int distance_base[] = {
      1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  int l = 28;
  while (length_base[l] > length) --l;
  put_symbol(bits, 257 + l);
  bits.put(static_cast<std::uint32_t>(length - length_base[l]),
           length_extra[l]);
  int d = 29;
  while (distance_base[d] > distance) --d;
  bits.code(static_cast<std::uint32_t>(d), 5);
  bits.put(static_cast<std::uint32_t>(distance - distance_base[d]),
           d < 4 ? 0 : d / 2 - 1);
}

// One block in deflate's fixed codes, each byte either a copy of the row
// above (`stride` bytes back) or of the byte before it, whichever runs
// longer, or else a literal: what images of long runs and repeated rows
// need, and the same bytes wherever it runs.
std::string packed_zlib_stream(const std::string& raw, std::size_t stride) {
  std::string out = "\x78\x01";
  BitWriter bits{out};
  bits.put(1, 1);  // the last block
  bits.put(1, 2);  // fixed codes
  const std::size_t n = raw.size();
  const bool rows = stride >= 3 && stride <= 32768;
  for (std::size_t i = 0; i < n;) {
    std::size_t best = 0, distance = 0;
    if (rows && i >= stride) {
      std::size_t l = 0;
      while (l < 258 && i + l < n && raw[i + l] == raw[i + l - stride]) ++l;
      if (l >= 3) best = l, distance = stride;
    }
    if (best < 258 && i >= 1) {
      std::size_t l = 0;
      while (l < 258 && i + l < n && raw[i + l] == raw[i - 1]) ++l;
      if (l >= 3 && l > best) best = l, distance = 1;
    }
    if (best > 0) {
      put_copy(bits, static_cast<int>(best), static_cast<int>(distance));
      i += best;
    } else {
      put_symbol(bits, static_cast<unsigned char>(raw[i]));
      ++i;
    }
  }
  put_symbol(bits, 256);
  bits.finish();
  put_u32(out, adler32(raw));
  return out;
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = type;
  body += data;
  out += body;
  put_u32(out, chunk_crc(body));
}

std::string png_file(const IndexedImage& image, bool packed) {
  std::string out = "\x89PNG\r\n\x1A\n";
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(image.width));
  put_u32(header, static_cast<std::uint32_t>(image.height));
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed
  put_chunk(out, "IHDR", header);
  std::string palette;
  for (const PngColour& c : image.palette) {
    palette += static_cast<char>(c.red);
    palette += static_cast<char>(c.green);
    palette += static_cast<char>(c.blue);
  }
  put_chunk(out, "PLTE", palette);
  if (image.transparent >= 0) {
    // Alpha for the palette's entries up to the transparent one; the rest
    // stay opaque.
    std::string alpha(static_cast<std::size_t>(image.transparent) + 1, '\xFF');
    alpha.back() = '\0';
    put_chunk(out, "tRNS", alpha);
  }
  std::string raw;
  std::size_t width = static_cast<std::size_t>(image.width);
  raw.reserve((width + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';  // no filter: indices gain nothing from one
    raw.append(reinterpret_cast<const char*>(image.pixels.data()) +
                   static_cast<std::size_t>(y) * width,
               width);
  }
  put_chunk(out, "IDAT",
            packed ? packed_zlib_stream(raw, width + 1) : zlib_stream(raw));
  put_chunk(out, "IEND", "");
  return out;
}

}  // namespace

std::string png_bytes(const IndexedImage& image) {
  return png_file(image, false);
}

std::string packed_png_bytes(const IndexedImage& image) {
  return png_file(image, true);
}

std::string base64(const std::string& bytes) {
  static const char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    std::uint32_t v = static_cast<unsigned char>(bytes[at]) << 16 |
                      static_cast<unsigned char>(bytes[at + 1]) << 8 |
                      static_cast<unsigned char>(bytes[at + 2]);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += digits[(v >> 6) & 63];
    out += digits[v & 63];
  }
  std::size_t left = bytes.size() - at;
  if (left > 0) {
    std::uint32_t v = static_cast<unsigned char>(bytes[at]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(bytes[at + 1]) << 8;
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += left == 2 ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace hcapair
