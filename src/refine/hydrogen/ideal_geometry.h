#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/coordinates.h"
#include "refine/hydrogen/hydrogen_groups.h"

namespace korvan {

/// The unit vectors from a pivot to the hydrogen atoms of its group, given the unit vectors to the atoms that
/// decide the geometry. Where there is a torsion to choose, the second of those chooses it. Nothing when they
/// are too near a line to decide anything.
std::optional<std::vector<Cartesian>> hydrogen_directions(HydrogenKind kind,
                                                          std::span<const Cartesian> neighbours);

/// The directions that make the tetrahedral angle with a bond.
class TetrahedralCone {
 public:
  /// The torsion is 0 when eclipsed with `reference`. Any direction will stand in for one along the bond.
  TetrahedralCone(const Cartesian& bond, const std::optional<Cartesian>& reference);

  Cartesian direction(double torsion_degrees) const;

 private:
  Cartesian axis_;
  Cartesian eclipsed_;
};

}  // namespace korvan
