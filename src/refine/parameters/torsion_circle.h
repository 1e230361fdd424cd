#pragma once

#include <optional>

#include "model/model.h"

namespace korvan {

/// The circle on which a rotating atom moves about the bond of its pivot.
struct TorsionCircle {
  Cartesian radius;   ///< from the centre of the circle to the atom
  Cartesian tangent;  ///< of unit length, in the sense of a positive torsion shift
};

/// Nothing when the pivot has other than one bond, or `position` lies on the line of that bond.
inline std::optional<TorsionCircle> torsion_circle(const Model& model, AtomIndex pivot,
                                                   const Fractional& position) {
  const std::vector<AtomRef>& neighbours = model.atoms[pivot].neighbours;
  if (neighbours.size() != 1) return std::nullopt;
  const Cartesian offset = model.cell.orthogonalize(position - model.position(pivot));
  const Cartesian bond = model.cartesian(neighbours.front()) - model.cartesian(pivot);
  const Cartesian tangent = offset.cross(bond);
  if (tangent.norm() < 0.01) return std::nullopt;
  return TorsionCircle{offset - bond * offset.dot(bond) / bond.squaredNorm(), tangent.normalized()};
}

}  // namespace korvan
