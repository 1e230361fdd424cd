#include "run/columns.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvan {
namespace {

TEST(Columns, FieldsFitTheirWidthOrTurnToAsterisks) {
  const std::pair<std::string, std::string> cases[] = {
      {I<4>(-12), " -12"},
      {I<3>(-123), "***"},
      {F<8, 4>(0.25), "  0.2500"},
      {F<6, 4>(-0.25), "-.2500"},
      {F<5, 4>(0.25), ".2500"},
      {F<6, 4>(10.0), "******"},
      {F<6, 2>(999.996), "******"},
      {F<7, 3>(-0.0004), "  0.000"},
      {F<6, 0>(12.4), "   12."},
      {F<6, 2>(1e300), "******"},
      {F<6, 2>(std::nan("")), "******"},
      {E<10, 3>(-12.345), "-0.123E+02"},
      {E<10, 3>(0.00099996), " 0.100E-02"},
      {E<10, 3>(0.0), " 0.000E+00"},
      {A<4>("C1") + A<2>("long"), "C1  lo"},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(field, expected);
}

// Past the decimal numbers come, in base 36 with the digits 0-9 and then the letters, the numbers whose first
// digit is a letter: with w columns, 10^w + n is written as 10·36^(w-1) + n for n below 26·36^(w-1) in upper
// case, and the next 26·36^(w-1) numbers start again at A in lower case.
TEST(Columns, HybridFieldsNumberOnInBase36PastTheDecimalNumbers) {
  const std::pair<std::string, std::string> cases[] = {
      {H<4>(0), "   0"},
      {H<4>(-999), "-999"},
      {H<4>(-1000), "****"},
      {H<4>(9999), "9999"},
      {H<4>(10000), "A000"},
      {H<4>(10001), "A001"},
      {H<4>(10000 + 9), "A009"},
      {H<4>(10000 + 10), "A00A"},
      {H<4>(10000 + 35), "A00Z"},
      {H<4>(10000 + 36), "A010"},
      {H<4>(10000 + 36 * 36 * 36 - 1), "AZZZ"},
      {H<4>(10000 + 36 * 36 * 36), "B000"},
      {H<4>(10000 + 26 * 36 * 36 * 36 - 1), "ZZZZ"},
      {H<4>(10000 + 26 * 36 * 36 * 36), "a000"},
      {H<4>(10000 + 26 * 36 * 36 * 36 + 1), "a001"},
      {H<4>(10000 + 52 * 36 * 36 * 36 - 1), "zzzz"},
      {H<4>(10000 + 52 * 36 * 36 * 36), "****"},
      {H<5>(99999), "99999"},
      {H<5>(100000), "A0000"},
      {H<5>(100000 + 26LL * 36 * 36 * 36 * 36 - 1), "ZZZZZ"},
      {H<5>(100000 + 26LL * 36 * 36 * 36 * 36), "a0000"},
      {H<2>(99), "99"},
      {H<2>(100), "A0"},
      {H<2>(100 + 26 * 36), "a0"},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(field, expected);
}

TEST(Columns, SeparatedFieldsWidenToKeepABlankBeforeTheirValue) {
  // Each is the narrowest I or F field, at least as wide as asked, whose first column is blank.
  const std::pair<std::string, std::string> cases[] = {
      {SI<4>(-99), " -99"},
      {SI<4>(-100), " -100"},
      {SI<4>(9999), " 9999"},
      {SI<4>(-123456), " -123456"},
      {SI<1>(0), " 0"},
      {SF<12, 2>(99999999.99), " 99999999.99"},
      {SF<12, 2>(99999999.996), " 100000000.00"},
      {SF<12, 2>(-9999999.99), " -9999999.99"},
      {SF<12, 2>(-10000000), " -10000000.00"},
      {SF<10, 3>(100000), " 100000.000"},
      {SF<12, 4>(-1e20), " -100000000000000000000.0000"},
      {SF<5, 2>(-0.25), " -0.25"},
      {SF<4, 2>(-0.25), " -0.25"},
      {SF<4, 2>(0.25), " 0.25"},
      {SF<4, 2>(-0.001), " 0.00"},
      {SF<6, 0>(12345.4), " 12345."},
      {SF<6, 0>(1234.4), " 1234."},
      {SF<6, 2>(std::nan("")), " *****"},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(field, expected);
  for (const double value : {0.0, -0.25, 1.5, -999.99, 1234.5678}) {
    EXPECT_EQ((SF<10, 4>(value)), (F<10, 4>(value))) << value;
  }
}

}  // namespace
}  // namespace korvan
