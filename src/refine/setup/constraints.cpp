/*
 * Ties atoms on special positions to their sites by rewriting their parameter codes.
 * set_up_constraints decodes the atoms first, because the site is looked up from the decoded
 * position, and then takes them one by one through constrain_to_site. That asks site_symmetry for
 * the relations, lists them and writes them into the codes that are still refined, while what the
 * input fixed or tied is kept and reported. A second decoding then works from the changed codes.
 */
#include "refine/setup/constraints.h"

#include <algorithm>
#include <span>
#include <string>

#include "model/labels.h"
#include "refine/parameters/current_values.h"
#include "refine/setup/site_symmetry.h"
#include "run/columns.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

/// The quantities of an atom that the input has already fixed or tied.
struct InputConstraints {
  bool coordinates = false;
  bool occupancy = false;  ///< anything but the usual 11
  bool displacement = false;
};

InputConstraints input_constraints(const AtomRecord& atom) {
  const auto any_constrained = [&atom](std::size_t first, std::size_t count) {
    return std::ranges::any_of(std::span(atom.codes).subspan(first, count), [](const ParameterCode& code) {
      return std::holds_alternative<Fixed>(code) || std::holds_alternative<Tied>(code);
    });
  };
  // Only a sof fixed at 1 to within 1e-4 counts as untouched. One that is refined or tied, or
  // fixed at 0.5, is a choice of the input that share_site must not overwrite.
  const auto* fixed_sof = std::get_if<Fixed>(&atom.codes[quantity::sof]);
  return {any_constrained(quantity::x, 3), fixed_sof == nullptr || std::abs(fixed_sof->value - 1) > 1e-4,
          any_constrained(quantity::u11, 6)};
}

std::string relation_text(std::size_t q, const SpecialPositionCode& relation) {
  constexpr std::array names = {"x", "y", "z", "sof", "U11", "U22", "U33", "U23", "U13", "U12"};
  if (q >= quantity::u11) {
    if (!relation.reference) return fmt::format("{} = 0", names[q]);
    return fmt::format("{} ={} * {}", names[q], F<4, 1>(relation.multiplier), names[*relation.reference]);
  }
  if (!relation.reference) return fmt::format("{} ={}", names[q], F<8, 4>(relation.constant));
  // The sign is printed apart from the size. The limit of -5e-5 is half a unit of the fourth
  // decimal, so -0.00002 shows as + 0.0000 and not as - 0.0000.
  return fmt::format("{} ={} * {} {}{}", names[q], F<5, 1>(relation.multiplier), names[*relation.reference],
                     relation.constant < -5e-5 ? '-' : '+', F<7, 4>(std::abs(relation.constant)));
}

void list_site(TextFile& listing, const std::string& label, const SiteSymmetry& site) {
  constexpr std::size_t fields_per_line = 5;
  std::vector<std::string> fields;
  for (std::size_t q = 0; q < quantity::count; ++q) {
    if (site.relations[q]) fields.push_back(A<25>(relation_text(q, *site.relations[q])));
  }
  // Added even when no relation comes before it, so a site lists at least one line; nine relations
  // and the sof fill two lines of five fields.
  fields.push_back(A<25>("sof =" + F<8, 5>(1.0 / site.multiplicity)));

  listing.line(" Special position constraints for {}", label);
  for (std::size_t first = 0; first < fields.size(); first += fields_per_line) {
    const std::span<const std::string> line =
        std::span(fields).subspan(first, std::min(fields_per_line, fields.size() - first));
    listing.line(" {}", fmt::join(line, ""));
  }
}

void list_retained(TextFile& listing, const InputConstraints& retained) {
  std::vector<const char*> words;
  if (retained.coordinates) words.push_back(" xyz");
  if (retained.occupancy) words.push_back(" sof");
  if (retained.displacement) words.push_back(" Uij");
  if (words.size() > 1) words.insert(words.end() - 1, " and");
  if (!words.empty())
    listing.line(" Input constraints retained (at least in part) for {}", fmt::join(words, ""));
}

/// A U word tied to a free variable keeps the zero components of the site from being imposed on the atom;
/// a fixed one does not.
bool displacement_tied(const AtomRecord& atom) {
  return std::ranges::any_of(std::span(atom.codes).subspan(quantity::u11, 6), [](const ParameterCode& code) {
    return tied_to_free_variable(code) != nullptr;
  });
}

void write_codes(AtomRecord& atom, const SiteSymmetry& site) {
  const bool keep_zero_components_free = displacement_tied(atom);
  for (std::size_t q = 0; q < quantity::count; ++q) {
    const std::optional<SpecialPositionCode>& relation = site.relations[q];
    // A code that the input fixed or tied stays as it is, and the relation for it is not applied.
    if (!relation || !std::holds_alternative<Refined>(atom.codes[q])) continue;
    // With y = x, a refined y cannot follow an x that belongs to a free variable, so this is
    // fatal.
    if (relation->reference && tied_to_free_variable(atom.codes[*relation->reference]) != nullptr) {
      throw FatalError("LOCAL CONSTRAINTS CLASH WITH FREE VARIABLES");
    }
    const bool zero_component = q >= quantity::u11 && !relation->reference;
    if (!zero_component || !keep_zero_components_free) atom.codes[q] = *relation;
  }
}

/// The hydrogen atoms that follow get the same occupancy, or half of it in a disordered methyl group.
void share_site(Model& model, AtomIndex index, int multiplicity) {
  constexpr int disordered_methyl = 12;
  constexpr int acetylenic = 16;
  // On a twofold axis, multiplicity 2, the atom gets 0.5 and the hydrogens of a disordered methyl
  // group 0.25.
  const double occupancy = 1.0 / multiplicity;
  model.atoms[index].codes[quantity::sof] = Fixed{occupancy};

  const std::span<AtomRecord> following = std::span(model.atoms).subspan(index + 1);
  if (following.empty()) return;
  // The AFIX code of the next atom tells whether a hydrogen group follows. Its size is cut to the
  // number of atoms left, so the span stays in range.
  const AfixCode group = following.front().afix_code;
  if (!group.places_hydrogen() || group.m == acetylenic) return;
  for (AtomRecord& hydrogen : following.first(std::min<std::size_t>(group.group_size(), following.size()))) {
    hydrogen.codes[quantity::sof] = Fixed{group.m == disordered_methyl ? occupancy / 2 : occupancy};
  }
}

void constrain_to_site(TextFile& listing, Model& model, AtomIndex index) {
  AtomRecord& atom = model.atoms[index];
  if (atom.afix_code.places_hydrogen() || atom.spec_tolerance < 1e-6 || atom.part < 0) return;
  SiteSymmetry site = site_symmetry(model, atom.position(), atom.spec_tolerance);
  if (site.multiplicity == 1) return;
  if (!atom.anisotropic && !atom.awaits_anis)
    std::fill(site.relations.begin() + quantity::u11, site.relations.end(), std::nullopt);

  // Must be read before share_site fixes the sof: 0.5 would then pass for a value that the input
  // had chosen.
  const InputConstraints input = input_constraints(atom);
  list_site(listing, atom_label(model, index), site);
  write_codes(atom, site);
  if (!input.occupancy) share_site(model, index, site.multiplicity);
  list_retained(listing, input);
}

}  // namespace

void set_up_constraints(TextFile& listing, Model& model) {
  // The first atom has none before it whose Ueq it could follow.
  if (!model.atoms.empty() && std::holds_alternative<RidingU>(model.atoms.front().codes[quantity::u11])) {
    throw FatalError("BAD Ueq DEPENDENCE FOR " + atom_label(model, 0));
  }
  const std::vector<AtomParameters> nothing_shared(model.atoms.size());
  decode_atoms(model, nothing_shared);
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    AtomRecord& atom = model.atoms[i];
    // Precedes constrain_to_site, because write_codes replaces only a refined code and would leave
    // a U11 of another kind alone.
    if (atom.awaits_anis) atom.codes[quantity::u11] = Refined::as_given(atom.u_iso());
    constrain_to_site(listing, model, i);
  }
  decode_atoms(model, nothing_shared);
}

}  // namespace korvan
