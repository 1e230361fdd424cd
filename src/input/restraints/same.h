#pragma once

#include "input/names/resolved_records.h"
#include "input/restraints/equal_distance_units.h"
#include "model/model.h"

namespace korvan {

/// Makes each bond and 1,3-distance among the target atoms of a SAME equal to that among its named atoms.
void add_same_units(const Model& model, const SameRecord& same, EqualDistanceUnits& units);

}  // namespace korvan
