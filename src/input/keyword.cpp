/*
 * Translates between the keywords of the language and their spelling, by way of one table whose
 * positions equal the values of the enumeration.
 */
#include "input/keyword.h"

#include <algorithm>
#include <array>

namespace korvan {
namespace {

constexpr auto keyword_table = std::to_array<std::string_view>({
    "END",  "MOVE", "SWAT", "WPDB", "BASF", "EXTI", "FVAR", "WGHT", "FRAG", "FEND", "REM",  "CELL",
    "ZERR", "LATT", "SYMM", "SFAC", "UNIT", "GRID", "MOLE", "FMAP", "PLAN", "AFIX", "TWIN", "SPEC",
    "OMIT", "MERG", "SUMP", "RESI", "SHEL", "STIR", "MORE", "TIME", "L.S.", "CGLS", "ACTA", "DAMP",
    "LIST", "PART", "DISP", "HKLF", "HOPE", "SIZE", "NCSY", "EQIV", "EXYZ", "EADP", "BOND", "FREE",
    "BIND", "DFIX", "DANG", "SAME", "CONF", "RTAB", "MPLA", "FLAT", "CHIV", "BLOC", "DELU", "SIMU",
    "ISOR", "SADI", "ANIS", "CONN", "HFIX", "LAUE", "BUMP", "TEMP", "DEFS", "HTAB", "TITL",
});
// This catches a missing or extra entry but not two that are swapped, so a new keyword must go to
// the same place in both lists.
static_assert(keyword_table.size() == static_cast<std::size_t>(Keyword::titl) + 1);

constexpr auto keyword_words = [] {
  std::array<NameWord, keyword_table.size()> words;
  std::ranges::transform(keyword_table, words.begin(), [](std::string_view name) { return NameWord(name); });
  return words;
}();

}  // namespace

NameWord keyword_name(Keyword keyword) { return keyword_words[static_cast<std::size_t>(keyword)]; }

std::optional<Keyword> find_keyword(NameWord word) {
  const auto* found = std::ranges::find(keyword_words, word);
  if (found == keyword_words.end()) return std::nullopt;
  // The position in the table is the keyword: SWAT is found at 2, which is the value of
  // Keyword::swat.
  return static_cast<Keyword>(found - keyword_words.begin());
}

}  // namespace korvan
