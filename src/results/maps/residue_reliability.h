#pragma once

#include <optional>
#include <span>
#include <vector>

#include "results/maps/fourier_sum.h"
#include "results/refined_structure.h"
#include "run/text_file.h"

namespace korvan {

/// By atom: the map's value at the grid point beside it. Nothing for an atom that counts for no residue, or
/// that has no image within the map.
using AtomDensities = std::vector<std::optional<double>>;

AtomDensities densities_at_residue_atoms(const Model& model, const DensityMap& map);

/// The tables that show, residue by residue, where the model fits the map or its restraints badly.
void list_residue_reliability(TextFile& listing, const RefinedStructure& structure,
                              const AtomDensities& densities, std::span<const double> heights_near_atoms);

}  // namespace korvan
