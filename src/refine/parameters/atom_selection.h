#pragma once

#include <optional>

#include "model/model.h"
#include "model/restraint_list.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// Begins the parameter list of a cycle: which atoms BLOC lets it refine, and which share their values by
/// EXYZ and EADP. `cycle_counter` is absent in the final pass, which has no block.
ParameterList select_atoms(const Model& model, const RestraintList& restraints, int bloc_period,
                           std::optional<int> cycle_counter);

}  // namespace korvan
