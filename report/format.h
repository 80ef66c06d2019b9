// Fixed-point text for the console trace and the results table. Unlike the
// C library's printf, which rounds exact ties to even, a value that lies
// exactly halfway between two printable values is rounded away from zero,
// judged on the double's exact decimal expansion (0.125 -> "0.13").
#pragma once

#include <string>

namespace hcapair {

// Appends `value` with `decimals` digits after the point (at least 1),
// right-aligned with blanks in `width` characters when it is shorter. A
// negative value, -0.0 included, keeps its minus sign even when its digits are
// all zero. Not-a-number prints as "nan" whatever its sign bit, infinities as
// "inf" and "-inf".
void append_fixed(std::string& out, double value, int decimals, int width = 0);

inline std::string format_fixed(double value, int decimals, int width = 0) {
  std::string s;
  append_fixed(s, value, decimals, width);
  return s;
}

// Writes the decimal text of `value`, as "%d" writes it, at `out`, which has
// room for int_text_size characters, and returns one past its last character.
constexpr int int_text_size = 20;
char* write_int(char* out, long value);

// Appends the decimal text of `value`, as "%d" writes it.
void append_int(std::string& out, long value);

}  // namespace hcapair
