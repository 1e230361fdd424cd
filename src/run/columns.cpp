/*
 * Turns numbers and text into fields of fixed width. Numbers become digits first, then receive
 * their sign, and in the end are right-justified or replaced by asterisks, so that a number is
 * never silently cut. The separated variants work out a sufficient width beforehand, which keeps
 * finite values clear of the asterisks. The functions for text pad, cut, overwrite or clean up
 * lines.
 */
#include "run/columns.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <ranges>

namespace korvan {
namespace {

std::string right_justified(std::string_view text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  std::string field(columns, text.size() > columns ? '*' : ' ');
  if (text.size() <= columns) field.replace(columns - text.size(), text.size(), text);
  return field;
}

/// Justifies the digits of a magnitude, giving up the zero before the point when room is short.
std::string signed_field(bool negative, std::string digits, int width) {
  const bool too_wide = std::ssize(digits) + (negative ? 1 : 0) > width;
  // For example, -0.25 in four columns becomes -.25. The test of the length keeps a bare "0." from
  // shrinking to a point.
  if (too_wide && digits.size() > 2 && digits.starts_with("0.")) digits.erase(0, 1);
  if (negative) digits.insert(digits.begin(), '-');
  return right_justified(digits, width);
}

/// The magnitude of a value with the zero before the point, and its sign.
struct FixedDigits {
  bool negative = false;
  std::string digits;
};

/// Nothing for a value that is not finite. A value that rounds to zero has no sign.
std::optional<FixedDigits> fixed_digits(double value, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  std::array<char, 400> buffer;  // enough for the largest double with a few decimals
  const auto [end, error] =
      std::to_chars(buffer.begin(), buffer.end(), std::abs(value), std::chars_format::fixed, decimals);
  // Digits that overflow the buffer are treated like a value that is not finite, and the callers
  // write asterisks.
  if (error != std::errc()) return std::nullopt;

  std::string digits(buffer.data(), end);
  // to_chars writes no point without decimals, but these fields always show one: 12 becomes "12.".
  if (decimals == 0) digits += '.';
  // The sign is decided on the rounded digits: with three decimals -0.0004 gives 0.000, while
  // -0.0006 gives -0.001.
  const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
  return FixedDigits{negative, std::move(digits)};
}

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

std::string shifted_letters(std::string_view text, char from, char to) {
  std::string shifted(text);
  for (char& c : shifted) {
    if (c >= from && c < from + 26) c = static_cast<char>(c - from + to);
  }
  return shifted;
}

}  // namespace

std::string integer_field(long long value, int width) {
  const fmt::format_int digits(value);
  return right_justified({digits.data(), digits.size()}, width);
}

std::string hybrid_36_field(long long value, int width) {
  constexpr std::string_view base_36_digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The first value that no longer fits as a decimal number, 10000 for four columns.
  long long decimal_end = 1;
  long long leading_place = 1;  // the value of the first of `width` base-36 digits
  for (int i = 0; i < width; ++i) decimal_end *= 10;
  for (int i = 1; i < width; ++i) leading_place *= 36;
  // Negative values also leave here and are treated as ordinary integers.
  if (value < decimal_end) return integer_field(value, width);

  // Each case spans the 26 letters in the first place, after the ten digits there.
  const long long per_case = 26 * leading_place;
  long long rest = value - decimal_end;
  const bool lower = rest >= per_case;
  if (lower) rest -= per_case;
  if (rest >= per_case) return asterisks(width);
  // Skips the numbers that would begin with a digit. For 10000 in four columns the rest goes from
  // 0 to 466560, which is A000 in base 36; 1223056 arrives here with the same rest and becomes
  // a000.
  rest += 10 * leading_place;
  std::string field(static_cast<std::size_t>(width), '0');
  // Filled from the last place to the first, as the remainders come out lowest digit first.
  for (char& digit : std::views::reverse(field)) {
    digit = base_36_digits[static_cast<std::size_t>(rest % 36)];
    rest /= 36;
  }
  return lower ? lower_case(field) : field;
}

std::string separated_integer_field(long long value, int width) {
  const fmt::format_int digits(value);
  return right_justified({digits.data(), digits.size()},
                         std::max(width, static_cast<int>(digits.size()) + 1));
}

std::string fixed_field(double value, int width, int decimals) {
  std::optional<FixedDigits> fixed = fixed_digits(value, decimals);
  if (!fixed) return asterisks(width);
  return signed_field(fixed->negative, std::move(fixed->digits), width);
}

std::string separated_fixed_field(double value, int width, int decimals) {
  std::optional<FixedDigits> fixed = fixed_digits(value, decimals);
  if (!fixed) return ' ' + asterisks(width - 1);
  const int length = static_cast<int>(std::ssize(fixed->digits)) + (fixed->negative ? 1 : 0);
  // The width covers the sign, the digits and a blank, so signed_field() has no reason to drop the
  // zero: -0.25 in five columns is widened to six.
  return signed_field(fixed->negative, std::move(fixed->digits), std::max(width, length + 1));
}

std::string exponent_field(double value, int width, int decimals) {
  if (!std::isfinite(value)) return asterisks(width);
  // The # keeps the point even with a single digit, so the decimals always start at index 2 below.
  // `decimals` must be at least 1.
  const std::string scientific = fmt::format("{:#.{}e}", std::abs(value), decimals - 1);
  const std::size_t e = scientific.find('e');
  // Moving the point in front of the first digit raises the exponent by one: 12.3 is 1.23e+01 and
  // becomes 0.123E+02. Zero keeps the exponent 0.
  const int exponent = value == 0 ? 0 : std::stoi(scientific.substr(e + 1)) + 1;
  const std::string digits =
      fmt::format("0.{}{}E{:+03}", scientific[0], scientific.substr(2, e - 2), exponent);
  return signed_field(value < 0, digits, width);
}

std::string text_field(std::string_view text, std::size_t width) {
  std::string field(text);
  field.resize(width, ' ');
  return field;
}

void place(std::string& line, std::size_t column, std::string_view text) {
  // Columns count from 1, and column 0 would wrap around in the subtraction. A line that is too
  // short is filled with blanks up to the text.
  line.resize(std::max(line.size(), column - 1 + text.size()), ' ');
  line.replace(column - 1, text.size(), text);
}

std::string without_blanks(std::string_view text) {
  std::string kept(text);
  std::erase(kept, ' ');
  return kept;
}

std::string_view without_trailing_blanks(std::string_view text) {
  // If there are only blanks, the search gives npos, and adding 1 wraps to 0, so the result is
  // empty. The view refers to the caller's text and must not outlive it.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string upper_case(std::string_view text) { return shifted_letters(text, 'a', 'A'); }

std::string lower_case(std::string_view text) { return shifted_letters(text, 'A', 'a'); }

}  // namespace korvan
