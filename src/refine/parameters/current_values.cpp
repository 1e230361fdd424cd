/*
 * Turns the codes of the atoms into their current values. decode_atoms() goes down the table with
 * decode_atom() and then fills in the riding Uiso, which depends on atoms further up.
 * convert_to_anisotropic() works the other way, writing new codes from current values.
 */
#include "refine/parameters/current_values.h"

#include <algorithm>

namespace korvan {
namespace {

double decoded(const Model& model, const AtomRecord& atom, std::size_t q) {
  const ParameterCode& code = atom.codes[q];
  if (const auto* refined = std::get_if<Refined>(&code)) return refined->value;
  if (const auto* fixed = std::get_if<Fixed>(&code)) return fixed->value;
  if (const auto* tied = std::get_if<Tied>(&code)) return tied->value(model.free_variables);
  if (const auto* special = std::get_if<SpecialPositionCode>(&code)) {
    // Reads the current value of the quantity referred to, so that one must be decoded first.
    // decode_atom() goes through the quantities in ascending order.
    return special->constant +
           (special->reference ? special->multiplier * atom.current_values[*special->reference] : 0);
  }
  return atom.current_values[q];
}

}  // namespace

void decode_atom(Model& model, AtomIndex index, const AtomParameters& sharing) {
  constexpr double least_occupancy = 1e-6;
  AtomRecord& atom = model.atoms[index];
  for (std::size_t q = 0; q < atom.quantity_count(); ++q) {
    const std::optional<AtomIndex> partner = sharing.partner_for(q);
    atom.current_values[q] = partner ? model.atoms[*partner].current_values[q] : decoded(model, atom, q);
  }
  atom.current_values[quantity::sof] = std::max(atom.occupancy(), least_occupancy);
}

double coded_occupancy(const Model& model, const AtomRecord& atom) {
  return decoded(model, atom, quantity::sof);
}

void decode_atoms(Model& model, std::span<const AtomParameters> sharing) {
  double last_u_equivalent = 0.05;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    decode_atom(model, i, sharing[i]);
    AtomRecord& atom = model.atoms[i];
    const auto* riding = std::get_if<RidingU>(&atom.codes[quantity::u11]);
    // Riding atoms leave last_u_equivalent alone, so a run of them follows the same atom. After a
    // Ueq of 0.04, factors 1.2 and 1.5 give 0.048 and 0.06.
    if (riding == nullptr) {
      last_u_equivalent = model.u_equivalent(atom);
    } else if (!sharing[i].eadp_partner) {
      atom.current_values[quantity::u11] = riding->factor * last_u_equivalent;
    }
  }
}

void convert_to_anisotropic(Model& model) {
  for (AtomRecord& atom : model.atoms) {
    if (!atom.awaits_anis) continue;
    atom.awaits_anis = false;
    atom.anisotropic = true;
    Vector6::Map(&atom.current_values[quantity::u11]) = atom.u_iso() * model.cell.isotropic_tensor();
    for (std::size_t q = quantity::u11; q < quantity::count; ++q) {
      // A special position code stays, since it carries the symmetry restriction on the tensor.
      // Other codes, whether fixed, tied or riding, become refined values that start from the
      // isotropic tensor.
      if (!std::holds_alternative<SpecialPositionCode>(atom.codes[q]))
        atom.codes[q] = Refined::as_given(atom.current_values[q]);
    }
  }
}

}  // namespace korvan
