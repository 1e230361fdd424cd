#include "input/column_reader.h"

#include <cmath>

namespace korvan {

/// The exponent is written as E+2, D2 or just +2.
double ColumnReader::with_exponent(double mantissa, std::string_view text) {
  if (text.find_first_of("EeDd") == 0) text.remove_prefix(1);
  const int sign = take_sign(text);
  const bool has_digits = !is_blank(text);
  const double value = mantissa * std::pow(10.0, sign * take_digits(text, 0));
  good_ &= has_digits && is_blank(text) && std::isfinite(value);
  return value;
}

}  // namespace korvan
