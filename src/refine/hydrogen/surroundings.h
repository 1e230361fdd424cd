#pragma once

#include <vector>

#include "refine/hydrogen/hydrogen_groups.h"
#include "run/fatal_error.h"

namespace korvan {

/// An atom near the pivot of a hydrogen group.
struct Neighbour {
  AtomRef atom;
  Cartesian offset;  ///< from the pivot
};

/// The atoms bonded to the pivot that count for this group, in the order of its connectivity list.
std::vector<Neighbour> pivot_neighbours(const Model& model, const HydrogenGroup& group);

/// The same for the atoms, other than the pivot, that are bonded to one of those.
std::vector<Neighbour> second_neighbours(const Model& model, const HydrogenGroup& group, AtomRef neighbour);

/// The error for a pivot whose bonds do not suit its group.
FatalError bad_afix_connectivity(const Model& model, AtomIndex pivot);

}  // namespace korvan
