#pragma once

// Non-crystallographic symmetry relates atoms of the same name in residues whose numbers differ by an offset.

#include <vector>

#include "input/names/atom_directory.h"
#include "input/names/resolved_records.h"
#include "input/restraints/equal_distance_units.h"
#include "model/model.h"

namespace korvan {

/// Makes each 1,4-distance among the named atoms equal to that between their partners.
void add_ncsy_units(const Model& model, const AtomDirectory& directory, const NcsyRecord& ncsy,
                    EqualDistanceUnits& units);

/// Pairs each named atom with its partner, if both are and will remain isotropic.
void add_ncsy_equal_u(const Model& model, const AtomDirectory& directory, const NcsyRecord& ncsy,
                      std::vector<DisplacementPair>& pairs);

}  // namespace korvan
