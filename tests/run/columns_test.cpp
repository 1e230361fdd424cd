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

}  // namespace
}  // namespace korvan
