/*
 * Checks how fixed-width fields are read as numbers, and which fields turn good() false.
 */
#include "input/column_reader.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvan {
namespace {

TEST(ColumnReader, AFieldIsAFiniteNumberOrBlank) {
  // An empty optional marks a field that must be refused. With 4 implied decimals "   15418" is
  // 1.5418, while a written point overrules them, as in "1234567.".
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"  -12.75", -12.75}, {"1234567.", 1234567}, {"  +.5   ", 0.5}, {"   15418", 1.5418},
      {"        ", 0},      {"\t 2.5", 2.5},       {"", 0},           {" 1.5E+02", 150},
      {"  25.d-1", 2.5},    {"   1.5+2", 150},     {"     NaN", {}},  {"Infinity", {}},
      {" 1.0E999", {}},     {"********", {}},      {"  1.5 20", {}},  {"   1.2.3", {}},
      {"    1.5E", {}},     {"   --1.5", {}},      {"     1,5", {}},
  };
  for (const auto& [field, expected] : cases) {
    ColumnReader columns(field);
    const double value = columns.real(8, 4);
    EXPECT_EQ(columns.good(), expected.has_value()) << field;
    if (expected) {
      EXPECT_DOUBLE_EQ(value, *expected) << field;
    }
  }
}

TEST(ColumnReader, FieldsMayTouch) {
  // Cut by width alone into "-100", "1234", "-999.125" and " 1.5"; the last is no integer, so
  // good() is checked before and after it.
  ColumnReader columns("-1001234-999.125 1.5");
  EXPECT_EQ(columns.integer(4), -100);
  EXPECT_EQ(columns.integer(4), 1234);
  EXPECT_EQ(columns.real(8), -999.125);
  EXPECT_TRUE(columns.good());
  columns.integer(4);
  EXPECT_FALSE(columns.good());
}

}  // namespace
}  // namespace korvan
