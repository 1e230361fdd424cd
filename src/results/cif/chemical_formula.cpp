/*
 * Derives element symbols and the formula sum from the scattering types. chemical_formula divides
 * the unit counts by Z, sets carbon apart, sorts the rest and lets term_text write each term.
 */
#include "results/cif/chemical_formula.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "run/columns.h"

namespace korvan {
namespace {

struct FormulaTerm {
  std::string symbol;
  double count = 0;
};

std::string term_text(const FormulaTerm& term) {
  // A count that would round to 1 is left out, as in "N" for one nitrogen.
  if (std::abs(term.count - 1) < 0.005) return term.symbol;
  std::string number = without_blanks(F<12, 2>(term.count));
  // Whole counts lose their decimals: 12.00 becomes 12, but 0.50 stays.
  if (number.ends_with(".00")) number.resize(number.size() - 3);
  return term.symbol + number;
}

}  // namespace

std::string type_symbol(const ScatteringType& type) {
  std::string symbol = type.name.text();
  // Only the second character changes, so FE3+ gives Fe3+.
  if (symbol.size() > 1) symbol[1] = lower_case(symbol)[1];
  return symbol;
}

std::string element_symbol(const ScatteringType& type) {
  const std::string symbol = type_symbol(type);
  const bool two_letters = symbol.size() > 1 && symbol[1] >= 'a' && symbol[1] <= 'z';
  return symbol.substr(0, two_letters ? 2 : 1);
}

std::string chemical_formula(const Model& model) {
  std::vector<FormulaTerm> carbon;
  std::vector<FormulaTerm> others;
  for (const ScatteringType& type : model.scattering_types) {
    // Types with a negative count do not belong in the formula.
    if (type.unit_count < 0) continue;
    const FormulaTerm term{type_symbol(type).substr(0, 2), type.unit_count / model.z_formula};
    (term.symbol == "C" ? carbon : others).push_back(term);
  }
  // Of two types with one symbol the later comes first.
  std::ranges::reverse(others);
  // False sorts before true, which puts H ahead of all other symbols.
  std::ranges::stable_sort(
      others, {}, [](const FormulaTerm& term) { return std::pair(term.symbol != "H", term.symbol); });

  std::vector<std::string> texts;
  std::ranges::transform(carbon, std::back_inserter(texts), term_text);
  std::ranges::transform(others, std::back_inserter(texts), term_text);
  return fmt::format("{}", fmt::join(texts, " "));
}

}  // namespace korvan
