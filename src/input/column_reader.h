#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace korvan {

/// Reads the numbers of a fixed-column line from left to right. Fields may touch, a blank or missing field is
/// 0, and control characters count as blanks. A field is at most nine columns wide.
class ColumnReader {
 public:
  explicit ColumnReader(std::string_view line) : rest_(line) {}

  static bool is_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

  int integer(std::size_t width) {
    std::string_view text = next_field(width);
    const int sign = take_sign(text);
    const int magnitude = take_digits(text, 0);
    good_ &= is_blank(text);
    return sign * magnitude;
  }

  /// A number without a decimal point has `implied_decimals` decimals.
  double real(std::size_t width, std::size_t implied_decimals = 0) {
    constexpr std::array<double, 10> powers_of_ten = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    std::string_view text = next_field(width);
    const int sign = take_sign(text);
    int digits = take_digits(text, 0);
    std::size_t decimals = implied_decimals;
    if (text.starts_with('.')) {
      text.remove_prefix(1);
      const std::size_t length = text.size();
      digits = take_digits(text, digits);
      decimals = length - text.size();
    }
    const double value = sign * digits / powers_of_ten[decimals];
    return is_blank(text) ? value : with_exponent(value, text);
  }

  /// Whether every field so far was a finite number.
  bool good() const { return good_; }

 private:
  static bool is_blank(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return is_blank(c); });
  }

  /// Without its leading blanks.
  std::string_view next_field(std::size_t width) {
    std::string_view text = rest_.substr(0, width);
    rest_.remove_prefix(text.size());
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    return text;
  }

  static int take_sign(std::string_view& text) {
    const bool minus = text.starts_with('-');
    text.remove_prefix(minus || text.starts_with('+') ? 1 : 0);
    return minus ? -1 : 1;
  }

  /// Appends the leading digits of `text` to `number`.
  static int take_digits(std::string_view& text, int number) {
    for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1)) {
      number = 10 * number + (text.front() - '0');
    }
    return number;
  }

  double with_exponent(double mantissa, std::string_view text);

  std::string_view rest_;
  bool good_ = true;
};

}  // namespace korvan
