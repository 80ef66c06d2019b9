// Fixed-point text: ties away from zero on the exact value, signs kept.
#include "report/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "stats/significance.h"

namespace {

using hcapair::format_fixed;

struct FixedCase {
  double value;
  int decimals;
  int width;
  const char* text;
};

TEST(FormatFixed, rounds_exact_ties_away_from_zero) {
  const FixedCase cases[] = {
      {0.125, 2, 0, "0.13"},
      {-0.125, 2, 0, "-0.13"},
      {0.375, 2, 0, "0.38"},
      {1.0 / 128, 6, 0, "0.007813"},
      {-1.0 / 128, 6, 0, "-0.007813"},
      {1.0 / 8, 2, 6, "  0.13"},
      // The single-precision 3/640 lies above the tie, the double below it.
      {static_cast<float>(3.0f / 640.0f), 6, 0, "0.004688"},
      {3.0 / 640, 6, 0, "0.004687"},
      // 3/40 as a double lies just below 0.075.
      {3.0 / 40, 2, 6, "  0.07"},
      {static_cast<float>(3.0f / 40.0f), 2, 0, "0.08"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(format_fixed(c.value, c.decimals, c.width), c.text) << c.value;
}

TEST(FormatFixed, keeps_the_minus_sign_of_values_that_round_to_zero) {
  const FixedCase cases[] = {
      {-0.0, 2, 0, "-0.00"},
      {-0.0, 6, 0, "-0.000000"},
      {-0.004, 2, 0, "-0.00"},
      {-1e-300, 6, 0, "-0.000000"},
      {0.0, 2, 6, "  0.00"},
      {-0.0, 2, 6, " -0.00"},
      {hcapair::no_shared_sentinel, 2, 0, "-10000.00"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(format_fixed(c.value, c.decimals, c.width), c.text) << c.value;
}

TEST(FormatFixed, carries_into_new_leading_digits) {
  const FixedCase cases[] = {
      {9.999, 2, 0, "10.00"},
      {-9.999, 2, 0, "-10.00"},
      {99.9999996, 6, 0, "100.000000"},
      {0.995, 2, 0, "0.99"},  // the double lies below the tie
      {0.9951, 2, 0, "1.00"},
      {5.420535, 2, 0, "5.42"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(format_fixed(c.value, c.decimals, c.width), c.text) << c.value;
}

TEST(FormatFixed, prints_special_values_without_sign_noise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  volatile double zero = 0.0;  // 0/0 at run time yields a NaN with sign bit

  const double inf = std::numeric_limits<double>::infinity();
  const FixedCase cases[] = {
      {nan, 2, 6, "   nan"}, {-nan, 2, 6, "   nan"}, {zero / zero, 2, 0, "nan"},
      {inf, 2, 0, "inf"},    {-inf, 6, 0, "-inf"},   {-inf, 2, 6, "  -inf"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(format_fixed(c.value, c.decimals, c.width), c.text);
}

// Beyond 64-bit integers: magnitudes of 2^63 and more, and more than nine
// decimals.
TEST(FormatFixed, prints_extreme_magnitudes_and_many_decimals_exactly) {
  const FixedCase cases[] = {
      {std::ldexp(1.0, -1074), 6, 0, "0.000000"},
      {std::ldexp(1.0, -1074), 30, 0, "0.000000000000000000000000000000"},
      {1e22, 2, 0, "10000000000000000000000.00"},
      {std::ldexp(1.0, 64), 1, 0, "18446744073709551616.0"},
      {-std::ldexp(1.0, 63), 1, 24, "  -9223372036854775808.0"},
      {std::ldexp(1.0, 64) + 12288, 3, 0, "18446744073709563904.000"},
      {0.1, 20, 0, "0.10000000000000000555"},
      {std::ldexp(1.0, -40), 40, 0,
       "0.0000000000009094947017729282379150390625"},
      // The same one digit short: a tie, rounded away from zero.
      {std::ldexp(1.0, -40), 39, 0,
       "0.000000000000909494701772928237915039063"},
      {-std::ldexp(1.0, -40), 39, 0,
       "-0.000000000000909494701772928237915039063"},
      {0.99999999999999989, 15, 0, "1.000000000000000"},
      {-0.0, 12, 0, "-0.000000000000"},
  };
  for (const FixedCase& c : cases)
    EXPECT_EQ(format_fixed(c.value, c.decimals, c.width), c.text) << c.value;
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::max(), 2),
            "17976931348623157081452742373170435679807056752584499659891747680"
            "31572607800285387605895586327668781715404589535143824642343213268"
            "89464182768467546703537516986049910576551282076245490090389328944"
            "07586850845513394230458323690322294816580855933212334827479782620"
            "4144723168738177180919299881250404026184124858368.00");
}

// Every tie at d decimals is an odd multiple of 2^-(d+1); the expected text is
// made in integers, for the tie and for the doubles either side of it.
TEST(FormatFixed, rounds_every_kind_of_tie_and_its_neighbours) {
  std::mt19937_64 random(20261217);
  for (int decimals = 1; decimals <= 12; ++decimals) {
    const long long half_steps = 1LL << (decimals + 1);
    const long long scale = static_cast<long long>(std::pow(10.0, decimals));
    for (long long whole : {0LL, 1LL, 9LL, 999999LL, 1LL << 30}) {
      for (int i = 0; i < 200; ++i) {
        long long odd = static_cast<long long>(random() % half_steps) | 1;
        double tie = static_cast<double>(whole) +
                     std::ldexp(static_cast<double>(odd), -(decimals + 1));
        // odd / 2^(d+1) is odd * 5^(d+1) / 10^(d+1): its last digit is 5.
        long long below = odd * (scale * 10 / half_steps) / 10;
        auto text = [&](long long digits) {
          char t[64];
          std::snprintf(t, sizeof t, "%lld.%0*lld", whole + digits / scale,
                        decimals, digits % scale);
          return std::string(t);
        };
        ASSERT_EQ(format_fixed(tie, decimals), text(below + 1)) << tie;
        ASSERT_EQ(format_fixed(-tie, decimals), "-" + text(below + 1));
        // Only where a step of one unit in the last place stays within the
        // half digit either side.
        double up = std::nextafter(tie, 1e300);
        if ((up - tie) * static_cast<double>(scale) >= 0.5) continue;
        ASSERT_EQ(format_fixed(up, decimals), text(below + 1)) << up;
        ASSERT_EQ(format_fixed(std::nextafter(tie, 0.0), decimals), text(below))
            << tie;
      }
    }
  }
}

// Away from exact ties the rule agrees with the C library, which is exact.
TEST(FormatFixed, agrees_with_printf_on_values_that_are_not_ties) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> magnitude(-8, 4);
  for (int i = 0; i < 100000; ++i) {
    double value = std::pow(10.0, magnitude(random));
    if (random() & 1) value = -value;
    for (int decimals : {2, 6}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      ASSERT_EQ(format_fixed(value, decimals), expected) << value;
    }
  }
}

}  // namespace
