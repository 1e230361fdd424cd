/*
 * Makes the hydrogen atoms that an HFIX card asks for around one parent atom. A template record
 * takes residue, part and occupancy from the parent and U from the card or a default; it is copied
 * once for each hydrogen atom, and the copies then get names. check_hfix has to pass first,
 * because hydrogen_atoms uses the hydrogen scattering type without testing that there is one.
 */
#include "input/instructions/hfix.h"

#include <cmath>

#include "run/numbers.h"

namespace korvan {
namespace {

constexpr int disordered_methyl = 12;

// The sign of the first number is dropped, and a negative distance counts as 0.
AfixCode afix_code_of(const Card& card) {
  return AfixCode::of(truncated(std::abs(card.number(0))), std::max(card.number(2), 0.0));
}

/// Methyl and hydroxyl groups turn easily, so their hydrogen atoms move more than others.
double default_u(const AfixCode& code) {
  const bool methyl_or_hydroxyl = code.m == 3 || code.m == 8 || (code.m >= 12 && code.m <= 14);
  return methyl_or_hydroxyl ? -1.5 : -1.2;
}

ParameterCode halved(ParameterCode code) {
  if (auto* refined = std::get_if<Refined>(&code)) refined->value /= 2;
  if (auto* fixed = std::get_if<Fixed>(&code)) fixed->value /= 2;
  // Halving the factor, not a value worked out from it, lets the occupancy go on following its
  // free variable.
  if (auto* tied = std::get_if<Tied>(&code)) tied->factor /= 2;
  return code;
}

/// The names to try, in order: C1 gives H1 or H1A, H1B, ..., and CB gives HB or HB1, HB2, ...
std::vector<NameWord> candidate_names(NameWord parent, bool single) {
  std::string base = 'H' + parent.text().substr(1);
  if (base.size() == 1) base += '0';
  std::vector<NameWord> names;
  if (single) names.emplace_back(base);

  // Three characters leave room for the suffix in a name of four: C123 gives the stem H12, and so
  // H12A.
  const std::string stem = base.substr(0, 3);
  // After a digit the suffixes begin at A, since H1 with the suffix 1 would read as H11, the name
  // that C11 gives.
  const bool after_digit = stem.back() >= '0' && stem.back() <= '9';
  constexpr std::string_view all_suffixes = "123456789XYZABCDEFGHIJKLMNOPQRSTUVW";
  for (const char suffix : all_suffixes.substr(after_digit ? all_suffixes.find('A') : 0)) {
    names.emplace_back(stem + suffix);
  }
  return names;
}

}  // namespace

void check_hfix(const Card& card, const Model& model) {
  card.expect_numbers({1, 3});
  require(model.hydrogen_sfac.has_value(), "H SFAC REQUIRED FOR HFIX");
  const AfixCode code = afix_code_of(card);
  require_in_range(!code.heads_group() && !code.is_fitted_group() && code.distance <= 9);
  card.expect_names(at_least(1));
}

std::vector<AtomRecord> hydrogen_atoms(const Card& card, const AtomRecord& parent, const Model& model,
                                       const AtomSelections& known) {
  AtomRecord hydrogen{.residue_number = parent.residue_number,
                      .residue_class = parent.residue_class,
                      .scattering_type = *model.hydrogen_sfac,
                      .part = parent.part,
                      .mole_number = parent.mole_number,
                      .afix_code = afix_code_of(card),
                      .omitted = parent.omitted || known.omits_hydrogen_with(parent),
                      .spec_tolerance = parent.spec_tolerance,
                      .max_bonds = 0};
  const ParameterCode& sof = parent.codes[quantity::sof];
  hydrogen.codes[quantity::sof] = hydrogen.afix_code.m == disordered_methyl ? halved(sof) : sof;
  hydrogen.codes[quantity::u11] = uiso_code(card.number(1, default_u(hydrogen.afix_code)));

  std::vector<AtomRecord> group(static_cast<std::size_t>(hydrogen.afix_code.group_size()), hydrogen);
  const std::vector<NameWord> names = candidate_names(parent.name, group.size() == 1);
  const NameWord residue = NameWord::of_number(parent.residue_number);
  auto next = names.begin();
  for (AtomRecord& atom : group) {
    // The search resumes behind the last name taken, so atoms of this group do not share a name
    // although `known` has not heard of them. Once the supply is used up, the last candidate is
    // repeated.
    next = std::find_if(next, names.end(), [&](NameWord name) { return !known.has_atom({name, residue}); });
    atom.name = next == names.end() ? names.back() : *next++;
  }
  return group;
}

}  // namespace korvan
