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
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(out, (b << 16) | a);
  return out;
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = type;
  body += data;
  out += body;
  put_u32(out, chunk_crc(body));
}

}  // namespace

std::string png_bytes(const IndexedImage& image) {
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
  put_chunk(out, "IDAT", zlib_stream(raw));
  put_chunk(out, "IEND", "");
  return out;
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
