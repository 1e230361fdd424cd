#pragma once

#include <string>
#include <string_view>

#include "run/name_word.h"

namespace korvan {

/// Takes the text of a card apart from left to right, in upper case.
class Scanner {
 public:
  explicit Scanner(std::string_view text);

  bool at_end() const { return position_ == text_.size(); }

  /// The next character, which is a blank at the end.
  char peek() const { return at_end() ? ' ' : text_[position_]; }
  bool at_any_of(std::string_view characters) const { return characters.find(peek()) != characters.npos; }
  bool at_digit() const { return peek() >= '0' && peek() <= '9'; }
  bool at_number() const { return at_digit() || peek() == '.'; }

  char take();

  /// Takes the next character only if it is `wanted`.
  bool take(char wanted);

  /// Digits with at most one decimal point.
  double take_number();

  /// A name or a suffix of up to four characters.
  NameWord take_word();

  /// Whether a name or suffix ends here. After `take_word`, it does not when the word was cut at four
  /// characters.
  bool at_word_end() const { return at_any_of(word_ends); }

 private:
  static constexpr std::string_view word_ends = " ,=_";

  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace korvan
