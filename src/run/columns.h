#pragma once

// Fixed-column text: the I, F, E and A fields of every file layout, and the placing of text in a line.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvan {

/// `value` right-justified in `width` columns; asterisks when it does not fit.
std::string integer_field(long long value, int width);

/// `value` in `width` columns as an I field while its decimal digits fit, and beyond that in base 36 with a
/// letter first, upper-case letters before lower-case ones, as coordinate files number their residues and
/// atoms: with four columns 9999 is followed by A000, A001, ... ZZZZ, then a000 ... zzzz. Asterisks when even
/// that does not fit.
std::string hybrid_36_field(long long value, int width);

/// `value` with `decimals` decimals, right-justified. The point is always written, the zero before it only
/// when there is room. A value that rounds to zero has no sign; one that does not fit gives asterisks.
std::string fixed_field(double value, int width, int decimals);

/// As `integer_field`, for rows that are read as numbers between blanks: the value keeps a blank before
/// it. One that fills the field or outgrows it gets the narrowest wider field that keeps the blank.
std::string separated_integer_field(long long value, int width);

/// As `fixed_field`, widened in the same way: the narrowest F field of at least `width` columns that
/// begins with a blank, never asterisks. A value that is not finite gives the asterisks of `width`
/// columns behind a blank.
std::string separated_fixed_field(double value, int width, int decimals);

/// `value` as 0.ddd with a two-digit exponent, such as 0.123E+02.
std::string exponent_field(double value, int width, int decimals);

/// `text` cut or padded with blanks to `width` columns.
std::string text_field(std::string_view text, std::size_t width);

template <int width>
std::string I(std::integral auto value) {
  return integer_field(static_cast<long long>(value), width);
}

template <int width>
std::string H(std::integral auto value) {
  return hybrid_36_field(static_cast<long long>(value), width);
}

template <int width, int decimals>
std::string F(double value) {
  return fixed_field(value, width, decimals);
}

/// One F field for each element of `values`, such as 3F8.4 for a position.
template <int width, int decimals, typename Values>
requires(!std::is_arithmetic_v<Values>) std::string F(const Values& values) {
  std::string fields;
  for (const double value : values) fields += fixed_field(value, width, decimals);
  return fields;
}

/// I and F with the value kept apart from what stands before it, see `separated_fixed_field`.
template <int width>
std::string SI(std::integral auto value) {
  return separated_integer_field(static_cast<long long>(value), width);
}

template <int width, int decimals>
std::string SF(double value) {
  return separated_fixed_field(value, width, decimals);
}

template <int width, int decimals>
std::string E(double value) {
  return exponent_field(value, width, decimals);
}

template <std::size_t width>
std::string A(std::string_view text) {
  return text_field(text, width);
}

/// Writes `text` over `line` from `column` on (the first column is 1), lengthening the line as needed.
void place(std::string& line, std::size_t column, std::string_view text);

std::string without_blanks(std::string_view text);
std::string_view without_trailing_blanks(std::string_view text);

/// Only the letters A to Z change, whatever the locale.
std::string upper_case(std::string_view text);
std::string lower_case(std::string_view text);

}  // namespace korvan
