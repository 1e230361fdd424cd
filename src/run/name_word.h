#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvan {

/// A short name (of an atom, an element, a residue class, a keyword): four characters, padded with blanks.
class NameWord {
 public:
  constexpr NameWord() = default;

  /// Takes the first four characters of `text` as they are.
  constexpr explicit NameWord(std::string_view text) { text.copy(characters_.data(), characters_.size()); }

  /// The last four digits of |number|, left-justified.
  static NameWord of_number(int number);

  /// All four characters, as messages show them.
  constexpr std::string_view field() const { return {characters_.data(), characters_.size()}; }

  /// The characters that are not blank.
  std::string text() const;

  /// As text(), with all but the first letter in lower case: Cl, Ala.
  std::string capitalized() const;

  /// The number that the leading digits spell.
  std::optional<int> leading_number() const;

  constexpr char operator[](std::size_t position) const { return characters_[position]; }
  constexpr bool blank() const { return *this == NameWord(); }

  constexpr auto operator<=>(const NameWord&) const = default;
  constexpr bool operator==(const NameWord&) const = default;
  constexpr bool operator==(std::string_view text) const { return *this == NameWord(text); }

 private:
  std::array<char, 4> characters_ = {' ', ' ', ' ', ' '};
};

}  // namespace korvan

template <>
struct std::hash<korvan::NameWord> {
  std::size_t operator()(korvan::NameWord name) const { return std::hash<std::string_view>()(name.field()); }
};
