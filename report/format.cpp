#include "report/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hcapair {

namespace {

void pad(std::string& out, const char* text, std::size_t length, int width) {
  if (width > 0 && length < static_cast<std::size_t>(width))
    out.append(static_cast<std::size_t>(width) - length, ' ');
  out.append(text, length);
}

// Writes `value` in decimal at `out`, zeros in front to make at least
// `at_least` digits (at most 20), and returns one past the last.
char* write_digits(char* out, std::uint64_t value, int at_least) {
  char digits[20];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (digits + sizeof digits - first < at_least) *--first = '0';
  std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(out, first, length);
  return out + length;
}

// A finite double as exactly m * 2^e, with its sign.
struct Binary {
  std::uint64_t m;  // below 2^53
  int e;            // -1074 .. 971
  bool negative;    // the sign bit, set for -0.0 too
};

Binary binary_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int biased_exponent = static_cast<int>(bits >> 52 & 0x7ff);
  Binary b{bits & ((std::uint64_t{1} << 52) - 1), -1074, bits >> 63 != 0};
  if (biased_exponent != 0) {  // not subnormal
    b.m |= std::uint64_t{1} << 52;
    b.e = biased_exponent - 1075;
  }
  return b;
}

// Every value the tables and traces print (magnitudes below 2^63, at most 9
// decimals) is rounded here in integers: the double is m * 2^e exactly, so
// its fraction times 10^decimals is an integer of at most 83 bits over a
// power of two, and the first omitted bit decides the rounding. Writing the
// exact expansion instead cost more than judging a typical file, and more
// still in WebAssembly, whose printf works in software long doubles.
// Returns false, writing nothing, for the rest.
bool append_fixed_exact(std::string& out, double value, int decimals,
                        int width) {
  static constexpr std::uint64_t powers_of_ten[] = {
      1,      10,      100,      1000,      10000,
      100000, 1000000, 10000000, 100000000, 1000000000};
  const Binary b = binary_of(value);
  const std::uint64_t m = b.m;
  const int e = b.e;
  if (decimals > 9 || e > 10) return false;

  const std::uint64_t scale = powers_of_ten[decimals];
  std::uint64_t whole, fraction = 0;
  if (e >= 0) {
    whole = m << e;
  } else {
    int s = -e;
    whole = s < 64 ? m >> s : 0;
    std::uint64_t f = s < 64 ? m & ((std::uint64_t{1} << s) - 1) : m;
    // f * scale as high:low; f < 2^53 and scale < 2^30.
    std::uint64_t low_product = (f & 0xffffffff) * scale;
    std::uint64_t high_product = (f >> 32) * scale;
    std::uint64_t low = low_product + (high_product << 32);
    std::uint64_t high = (high_product >> 32) + (low < low_product ? 1 : 0);
    auto bit = [&](int k) -> std::uint64_t {
      if (k < 64) return low >> k & 1;
      return k < 128 ? high >> (k - 64) & 1 : 0;
    };
    if (s < 64)
      fraction = low >> s | high << (64 - s);
    else if (s < 128)
      fraction = high >> (s - 64);
    // A remainder of half or more rounds away from zero, ties included.
    if (bit(s - 1) && ++fraction == scale) {
      fraction = 0;
      ++whole;
    }
  }

  char text[48];
  char* end = text;
  if (b.negative) *end++ = '-';
  end = write_digits(end, whole, 1);
  *end++ = '.';
  end = write_digits(end, fraction, decimals);
  pad(out, text, static_cast<std::size_t>(end - text), width);
  return true;
}

// Multi-word unsigned integers for what append_fixed_exact leaves: 32-bit
// limbs, least significant first.
using Limbs = std::vector<std::uint32_t>;

void multiply_by_ten(Limbs& q) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : q) {
    carry += std::uint64_t{limb} * 10;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry) q.push_back(static_cast<std::uint32_t>(carry));
}

void shift_left(Limbs& q, int bits) {
  q.insert(q.begin(), static_cast<std::size_t>(bits / 32), 0);
  if (int b = bits % 32) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : q) {
      std::uint32_t next = limb >> (32 - b);
      limb = limb << b | carry;
      carry = next;
    }
    if (carry) q.push_back(carry);
  }
}

// Shifts right by `bits` and returns the last bit shifted out.
bool shift_right(Limbs& q, int bits) {
  auto word = static_cast<std::size_t>((bits - 1) / 32);
  bool last_out = word < q.size() && (q[word] >> ((bits - 1) % 32) & 1);
  q.erase(q.begin(),
          q.begin() + std::min(q.size(), static_cast<std::size_t>(bits / 32)));
  if (int b = bits % 32) {
    for (std::size_t i = 0; i < q.size(); ++i) {
      std::uint32_t high = i + 1 < q.size() ? q[i + 1] << (32 - b) : 0;
      q[i] = q[i] >> b | high;
    }
  }
  return last_out;
}

void add_one(Limbs& q) {
  for (std::uint32_t& limb : q)
    if (++limb != 0) return;
  q.push_back(1);
}

// Decimal digits of `q` (which it consumes), without leading zeros; empty
// for zero.
std::string decimal_digits(Limbs& q) {
  constexpr std::uint32_t billion = 1000000000;
  std::string digits;  // nine at a time, least significant group first
  while (!q.empty()) {
    std::uint64_t rest = 0;
    for (std::size_t i = q.size(); i-- > 0;) {
      std::uint64_t part = rest << 32 | q[i];
      q[i] = static_cast<std::uint32_t>(part / billion);
      rest = part % billion;
    }
    while (!q.empty() && q.back() == 0) q.pop_back();
    for (int i = 0; i < 9 && (rest != 0 || !q.empty()); ++i) {
      digits += static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Any finite value at any number of decimals: |value| * 10^decimals, exact
// as m * 10^decimals * 2^e, rounded half away from zero at the point.
void append_fixed_wide(std::string& out, double value, int decimals,
                       int width) {
  const Binary b = binary_of(value);
  Limbs q{static_cast<std::uint32_t>(b.m),
          static_cast<std::uint32_t>(b.m >> 32)};
  for (int i = 0; i < decimals; ++i) multiply_by_ten(q);
  if (b.e >= 0)
    shift_left(q, b.e);
  else if (shift_right(q, -b.e))
    add_one(q);
  while (!q.empty() && q.back() == 0) q.pop_back();

  std::string text = decimal_digits(q);
  auto kept = static_cast<std::size_t>(decimals);
  if (text.size() < kept + 1) text.insert(0, kept + 1 - text.size(), '0');
  text.insert(text.size() - kept, 1, '.');
  if (b.negative) text.insert(0, 1, '-');
  pad(out, text.data(), text.size(), width);
}

}  // namespace

void append_fixed(std::string& out, double value, int decimals, int width) {
  if (std::isnan(value)) return pad(out, "nan", 3, width);
  if (std::isinf(value)) {
    if (value < 0) return pad(out, "-inf", 4, width);
    return pad(out, "inf", 3, width);
  }
  if (append_fixed_exact(out, value, decimals, width)) return;

  append_fixed_wide(out, value, decimals, width);
}

char* write_int(char* out, long value) {
  // The console trace writes numbers by the thousand in the longest windows,
  // where formatted output would cost more than everything else they do.
  // Negated in unsigned arithmetic, so the most negative long needs no
  // special case.
  auto magnitude = static_cast<unsigned long>(value);
  if (value < 0) {
    magnitude = 0 - magnitude;
    *out++ = '-';
  }
  return write_digits(out, magnitude, 1);
}

void append_int(std::string& out, long value) {
  char text[int_text_size];
  out.append(text, static_cast<std::size_t>(write_int(text, value) - text));
}

}  // namespace hcapair
