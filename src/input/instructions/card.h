#pragma once

// One instruction or atom line as it was read, and the refusals that many of them share.

#include <fmt/core.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "input/instruction_store.h"
#include "input/keyword.h"
#include "run/fatal_error.h"

namespace korvan {

/// How many numbers or names a card may have.
struct CountRange {
  std::size_t fewest = 0;
  std::size_t most = std::numeric_limits<std::size_t>::max();

  constexpr bool contains(std::size_t count) const { return count >= fewest && count <= most; }
};

constexpr CountRange any_count;
constexpr CountRange at_most(std::size_t count) { return {0, count}; }
constexpr CountRange at_least(std::size_t count) { return {.fewest = count}; }
constexpr CountRange exactly(std::size_t count) { return {count, count}; }

inline void require(bool condition, const char* refusal) {
  if (!condition) throw FatalError(refusal);
}
inline void require_number_count(bool right) { require(right, "WRONG NUMBER OF NUMERICAL PARAMETERS"); }
inline void require_name_count(bool right) { require(right, "WRONG NUMBER OF ATOM NAMES"); }
inline void require_in_range(bool within) { require(within, "PARAMETER OUT OF RANGE"); }

/// A fatal error whose text has names in it. They show with all their four characters.
template <typename... Names>
FatalError refusal(fmt::format_string<decltype(Names().field())...> layout, Names... names) {
  return FatalError(fmt::format(layout, names.field()...));
}

inline FatalError problem_too_large() { return FatalError("PROBLEM TOO LARGE FOR CURRENT ARRAY DIMENSIONS"); }

/// The element of "$Cl", or the digits of "$12". Any other name stays as it is.
inline NameWord without_dollar(NameWord name) {
  return name[0] == '$' ? NameWord(name.field().substr(1)) : name;
}

/// The residues in which a name on a card is meant.
inline NameWord residue_of(const CardName& name, NameWord command_qualifier) {
  return name.suffix.blank() ? command_qualifier : name.suffix;
}

struct Card {
  NameWord first_word;             ///< the keyword, or the name of the atom
  std::optional<Keyword> keyword;  ///< none on an atom line
  std::string text;                ///< the rest of its first line, without the comment

  std::vector<double> numbers;
  NameWord command_qualifier;
  std::vector<CardName> names;

  bool is_atom() const { return !keyword; }
  bool is_any_of(std::initializer_list<Keyword> keywords) const {
    return keyword && std::ranges::find(keywords, *keyword) != keywords.end();
  }

  /// The number at this place, counted from 0, if the card has so many.
  std::optional<double> given(std::size_t place) const {
    return place < numbers.size() ? std::optional(numbers[place]) : std::nullopt;
  }
  double number(std::size_t place, double fallback = 0) const { return given(place).value_or(fallback); }

  /// Three numbers in a row, with `fallback` for those that are missing.
  Eigen::Vector3d triple(std::size_t place, const Eigen::Vector3d& fallback = Eigen::Vector3d::Zero()) const {
    return {number(place, fallback.x()), number(place + 1, fallback.y()), number(place + 2, fallback.z())};
  }

  void expect_numbers(CountRange count) const { require_number_count(count.contains(numbers.size())); }
  void expect_names(CountRange count) const { require_name_count(count.contains(names.size())); }

  FatalError repeated() const { return refusal("REPEATED {} INSTRUCTION", first_word); }
};

}  // namespace korvan
