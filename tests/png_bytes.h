// What the picture tests read of a PNG's bytes: its big-endian numbers
// (chunk lengths, the header's width and height, CRCs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The 32-bit big-endian number at `at`.
inline std::uint32_t u32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1]))
             << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2]))
             << 8 |
         static_cast<unsigned char>(s[at + 3]);
}
