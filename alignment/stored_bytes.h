// Eight bytes at a time: whether each is one the judge stores as it is (a
// capital letter or '-'). The record reader's and the format readers' fast
// path over lines of residues and gaps.
#pragma once

#include <cstdint>
#include <cstring>

namespace hcapair {

// The capitals among the eight bytes of `word`, as top bits (0x80 in each
// such byte), when every byte is a capital or '-'; else false. With each
// byte's top bit set first, subtracting 'A' (or 'Z' + 1) clears it exactly in
// the bytes below 'A' (or up to 'Z'); adding 0x7f to a byte's low bits sets
// it in every byte but 0. No carry or borrow crosses bytes.
inline bool all_stored(std::uint64_t word, std::uint64_t& capitals) {
  constexpr std::uint64_t ones = 0x0101010101010101, tops = ones * 0x80;
  constexpr std::uint64_t low = ~tops;
  std::uint64_t at_least_a = (word | tops) - ones * 'A';
  std::uint64_t beyond_z = (word | tops) - ones * ('Z' + 1);
  capitals = at_least_a & ~beyond_z & ~word & tops;
  std::uint64_t dash = word ^ ones * '-';
  std::uint64_t gap = ~(((dash & low) + low) | dash | low);
  return (capitals | gap) == tops;
}

// The eight bytes from `at`, as one word.
inline std::uint64_t eight_bytes(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace hcapair
