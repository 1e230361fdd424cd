/*
 * Splits FVAR into the overall scale and the free variables, then writes the values behind
 * refined, fixed and tied codes into current_values. The free variables must be stored before the
 * decoding, since tied codes read them.
 */
#include "input/instructions/free_variables.h"

#include "input/instructions/card.h"
#include "run/numbers.h"

namespace korvan {
namespace {

void decode(const std::vector<double>& free_variables, AtomRecord& atom) {
  for (std::size_t i = 0; i < atom.quantity_count(); ++i) {
    const ParameterCode& code = atom.codes[i];
    if (const auto* refined = std::get_if<Refined>(&code)) atom.current_values[i] = refined->value;
    if (const auto* fixed = std::get_if<Fixed>(&code)) atom.current_values[i] = fixed->value;
    if (const auto* tied = std::get_if<Tied>(&code)) {
      if (tied->free_variable >= free_variables.size())
        throw refusal("UNSET FREE VARIABLE FOR ATOM {}", atom.name);
      atom.current_values[i] = tied->value(free_variables);
    }
  }
  if (atom.occupancy() < 0) throw refusal("NEGATIVE OCCUPANCY FOR ATOM {}", atom.name);
}

}  // namespace

void set_up_free_variables(const std::vector<double>& fvar_numbers, Model& model) {
  if (!fvar_numbers.empty()) {
    require(fvar_numbers.front() > 0, "BAD OVERALL SCALE");
    model.osf_squared = squared(fvar_numbers.front());
    model.free_variables = fvar_numbers;
    // The slot stays, with 1 in place of the scale, so that the other free variables keep their
    // indices.
    model.free_variables.front() = 1;
  }
  // FVAR 1.0 squares to 1 and counts as unknown; 1.001 gives 1.002 and does not.
  model.scale_unknown = std::abs(model.osf_squared - 1) < 1e-5;
  for (AtomRecord& atom : model.atoms) decode(model.free_variables, atom);
}

}  // namespace korvan
