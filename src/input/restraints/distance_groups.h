#pragma once

#include <vector>

#include "model/restraint_list.h"

namespace korvan {

/// Joins the DFIX and DANG pairs that have the same target and sigma, within 1e-5 of the instruction before,
/// and orders the groups by these.
std::vector<DistanceRestraint> group_distances(std::vector<DistanceRestraint> instructions);

}  // namespace korvan
