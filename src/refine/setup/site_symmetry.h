#pragma once

#include <array>
#include <optional>

#include "model/model.h"

namespace korvan {

/// What the symmetry of an atom's site asks of its coordinates and its displacement tensor.
struct SiteSymmetry {
  int multiplicity = 1;  ///< the number of operations that map the atom onto itself
  std::array<std::optional<SpecialPositionCode>, quantity::count> relations;
};

/// From the operations that bring `position` within `tolerance` Å of itself.
SiteSymmetry site_symmetry(const Model& model, const Fractional& position, double tolerance);

}  // namespace korvan
