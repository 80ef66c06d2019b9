#include "report/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace hcapair {

namespace {

// Decimal digits after the point that the exact expansion of `value` needs:
// one per binary digit below the units.
int exact_fraction_digits(double value) {
  int exponent;
  double mantissa = std::frexp(std::fabs(value), &exponent);
  if (mantissa == 0.0) return 0;
  auto bits = static_cast<unsigned long long>(std::ldexp(mantissa, 53));
  int digits = 53 - exponent;
  while (digits > 0 && (bits & 1) == 0) {
    bits >>= 1;
    --digits;
  }
  return digits > 0 ? digits : 0;
}

void pad(std::string& out, const char* text, std::size_t length, int width) {
  if (width > 0 && length < static_cast<std::size_t>(width))
    out.append(static_cast<std::size_t>(width) - length, ' ');
  out.append(text, length);
}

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
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  int biased_exponent = static_cast<int>(bits >> 52 & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;  // subnormal
  if (biased_exponent != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased_exponent - 1075;
  }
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
  if (bits >> 63) *end++ = '-';
  end = write_digits(end, whole, 1);
  *end++ = '.';
  end = write_digits(end, fraction, decimals);
  pad(out, text, static_cast<std::size_t>(end - text), width);
  return true;
}

}  // namespace

void append_fixed(std::string& out, double value, int decimals, int width) {
  if (std::isnan(value)) return pad(out, "nan", 3, width);
  if (std::isinf(value)) {
    if (value < 0) return pad(out, "-inf", 4, width);
    return pad(out, "inf", 3, width);
  }
  if (append_fixed_exact(out, value, decimals, width)) return;

  // Written with at least as many digits as the expansion has, the digits
  // cannot be rounded, so the digit after the kept ones is the true first
  // omitted digit. to_chars gives the exact expansion on every platform; some
  // C runtimes' printf writes zeros after the 17th significant digit, which
  // would hide a tie. A double needs at most 309 integer and 1074 fraction
  // digits.
  char text[1400];
  int precision = exact_fraction_digits(value);
  if (precision < decimals + 1) precision = decimals + 1;
#ifdef __EMSCRIPTEN__
  // Emscripten's C++ library has no floating-point to_chars; its C library's
  // printf gives the exact expansion as well.
  char* written =
      text + std::snprintf(text, sizeof text, "%.*f", precision, value);
#else
  char* written = std::to_chars(text, text + sizeof text, value,
                                std::chars_format::fixed, precision)
                      .ptr;
#endif
  char* point = std::find(text, written, '.');
  char* end = point + 1 + decimals;  // one past the last kept digit
  bool round_up = *end >= '5';
  int length = static_cast<int>(end - text);

  if (round_up) {
    for (int i = length - 1;; --i) {
      if (i < 0 || text[i] == '-') {
        // Carry out of the leading digit: 9.999 -> 10.00. The offsets are
        // summed first: with i at -1, text + i would point before the array.
        std::memmove(text + (i + 2), text + (i + 1),
                     static_cast<std::size_t>(length - (i + 1)));
        text[i + 1] = '1';
        ++length;
        break;
      }
      if (text[i] == '.') continue;
      if (text[i] != '9') {
        ++text[i];
        break;
      }
      text[i] = '0';
    }
  }
  pad(out, text, static_cast<std::size_t>(length), width);
}

char* write_int(char* out, long value) {
  // The console trace writes one number per tail step, over a thousand in the
  // longest windows, where formatted output would cost more than everything
  // else those steps do.
  char digits[int_text_size];
  char* first = digits + sizeof digits;
  // Negated in unsigned arithmetic, so the most negative long needs no
  // special case.
  unsigned long magnitude = static_cast<unsigned long>(value);
  if (value < 0) magnitude = 0 - magnitude;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *out++ = '-';
  std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(out, first, length);
  return out + length;
}

void append_int(std::string& out, long value) {
  char text[int_text_size];
  out.append(text, static_cast<std::size_t>(write_int(text, value) - text));
}

}  // namespace hcapair
