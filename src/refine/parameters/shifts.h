#pragma once

#include <span>

#include "model/model.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// Applies one shift for each parameter, keeps the values within their limits, and moves every atom that
/// depends on a parameter: tied, special, shared, riding or in a rigid group.
void apply_shifts(Model& model, const ParameterList& parameters, std::span<const double> shifts,
                  double max_sof);

}  // namespace korvan
