#pragma once

#include <span>

#include "input/names/resolved_records.h"
#include "model/model.h"

namespace korvan {

/// Gives every atom its connectivity list, from the atoms and their copies. Riding atoms whose places depend
/// on a disordered neighbour of their pivot take that neighbour's PART.
void find_neighbours(Model& model, std::span<const BondChange> bond_changes);

}  // namespace korvan
