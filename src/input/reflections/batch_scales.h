#pragma once

#include <span>

#include "model/model.h"
#include "model/restraint_list.h"
#include "model/settings.h"

namespace korvan {

/// Divides the numbers of the BASF cards between the batch scales and the HOPE coefficients, and restrains
/// the latter when they are refined by full matrix.
void set_up_batch_scales(const Settings& settings, std::span<const double> basf, Model& model,
                         RestraintList& restraints);

}  // namespace korvan
