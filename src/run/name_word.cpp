/*
 * Turns numbers into four-character names, and names into text or numbers.
 */
#include "run/name_word.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "run/columns.h"

namespace korvan {

NameWord NameWord::of_number(int number) {
  // llabs() works on a wider type, as |INT_MIN| does not fit an int. -12345 gives "2345".
  const std::string digits = std::to_string(std::llabs(number));
  return NameWord(digits.substr(digits.size() - std::min<std::size_t>(digits.size(), 4)));
}

std::string NameWord::text() const { return without_blanks(field()); }

std::string NameWord::capitalized() const {
  return without_blanks(characters_[0] + lower_case(field().substr(1)));
}

std::optional<int> NameWord::leading_number() const {
  // Unsigned, so that a sign is refused: "12A" gives 12, "-1" nothing.
  unsigned number = 0;
  if (std::from_chars(characters_.begin(), characters_.end(), number).ec != std::errc()) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace korvan
