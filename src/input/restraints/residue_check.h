#pragma once

#include <vector>

#include "model/model.h"
#include "model/restraint_list.h"

namespace korvan {

/// The 1,2- and 1,3-distances from atoms in residues that have no distance restraint. Anti-bumping restraints
/// pass over such distances, so nothing holds these atoms apart.
std::vector<AtomPair> unrestrained_distances(const Model& model, const RestraintList& restraints);

}  // namespace korvan
