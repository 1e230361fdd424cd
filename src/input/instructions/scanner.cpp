/*
 * Takes characters, numbers and words of up to four characters from an upper-case copy of a text,
 * moving one position forward.
 */
#include "input/instructions/scanner.h"

#include <charconv>

#include "run/columns.h"

namespace korvan {

Scanner::Scanner(std::string_view text) : text_(upper_case(text)) {}

char Scanner::take() { return at_end() ? ' ' : text_[position_++]; }

bool Scanner::take(char wanted) {
  if (peek() != wanted) return false;
  take();
  return true;
}

double Scanner::take_number() {
  const std::size_t start = position_;
  while (at_digit()) take();
  take('.');
  while (at_digit()) take();

  // Stays 0 for a lone point, which from_chars rejects without touching the number.
  double number = 0;
  std::from_chars(text_.data() + start, text_.data() + position_, number);
  return number;
}

NameWord Scanner::take_word() {
  std::string word;
  while (word.size() < 4 && !at_word_end()) word += take();
  return NameWord(word);
}

}  // namespace korvan
