/*
 * Turns the unit vectors from a pivot to the atoms around it into unit vectors towards its
 * hydrogen atoms. hydrogen_directions picks a construction by kind, and each construction returns
 * nothing when its vectors do not define a direction. Bond lengths play no part here, so the
 * caller scales the results.
 */
#include "refine/hydrogen/ideal_geometry.h"

#include "run/numbers.h"

namespace korvan {
namespace {

using Directions = std::optional<std::vector<Cartesian>>;

// Compares the squared length, so the limit is a length of 0.1. The negated test also catches NaN.
bool too_short(const Cartesian& v) { return !(v.squaredNorm() >= 0.01); }

Cartesian sum_of(std::span<const Cartesian> vectors) {
  Cartesian sum;
  for (const Cartesian& v : vectors) sum += v;
  return sum;
}

/// At equal angles to the three neighbours.
Directions tertiary_direction(std::span<const Cartesian> u) {
  // The normal to the plane through the tips of the three vectors has the same dot product with
  // each of them, hence the equal angles. The sign then turns it away from the neighbours.
  const Cartesian normal = (u[1] - u[0]).cross(u[2] - u[0]);
  if (too_short(normal)) return std::nullopt;
  return std::vector<Cartesian>{(normal.dot(sum_of(u)) >= 0 ? -1 : 1) * normal.normalized()};
}

/// The H-C-H angle closes as the angle between the neighbours opens.
Directions secondary_directions(std::span<const Cartesian> u) {
  const Cartesian bisector = -(u[0] + u[1]);
  const Cartesian across = u[0] - u[1];
  const Cartesian normal = bisector.cross(across);
  if (too_short(bisector) || too_short(across) || too_short(normal)) return std::nullopt;
  // In radians. Neighbours at 109.5° give a squared length of 2.67 and a half angle of 0.9445, so
  // H-C-H is 108.2°; at 120° it closes to 106.9°.
  const double half_angle = 1.0376 - 0.0349 * across.squaredNorm();
  const Cartesian outwards = std::cos(half_angle) * bisector.normalized();
  const Cartesian sideways = std::sin(half_angle) * normal.normalized();
  return std::vector<Cartesian>{outwards + sideways, outwards - sideways};
}

Directions opposite_direction(std::span<const Cartesian> u) {
  const Cartesian sum = sum_of(u);
  if (too_short(sum)) return std::nullopt;
  return std::vector<Cartesian>{-sum.normalized()};
}

Directions planar_directions(std::span<const Cartesian> u) {
  // This is the part of u[1] perpendicular to u[0], so the hydrogen atoms lie in the plane of
  // both, each at 120° to u[0]. The first is on the side of u[1].
  const Cartesian across = u[0].cross(u[1]).cross(u[0]);
  if (too_short(across)) return std::nullopt;
  const Cartesian sideways = std::sin(radians(60)) * across.normalized();
  return std::vector<Cartesian>{-0.5 * u[0] + sideways, -0.5 * u[0] - sideways};
}

Directions on_cone(std::span<const Cartesian> u, std::initializer_list<double> torsions) {
  // The cone would replace a reference along the bond by an arbitrary one; here that counts as a
  // failure, since the torsion would be lost.
  if (too_short(u[0].cross(u[1]))) return std::nullopt;
  const TetrahedralCone cone(u[0], u[1]);
  std::vector<Cartesian> directions;
  for (const double torsion : torsions) directions.push_back(cone.direction(torsion));
  return directions;
}

}  // namespace

Directions hydrogen_directions(HydrogenKind kind, std::span<const Cartesian> neighbours) {
  using enum HydrogenKind;
  switch (kind) {
    case tertiary:
      return tertiary_direction(neighbours);
    case secondary:
      return secondary_directions(neighbours);
    case terminal_planar:
      return planar_directions(neighbours);
    case hydroxy:
    case hydroxy_from_density:
      return on_cone(neighbours, {0});
    case methyl:
    case methyl_from_density:
      return on_cone(neighbours, {0, 120, 240});
    case disordered_methyl:
      // Two methyl groups of three, the second turned by 60° from the first. The positions go to
      // the atoms in this order.
      return on_cone(neighbours, {0, 120, 240, 180, 300, 60});
    default:
      return opposite_direction(neighbours);
  }
}

TetrahedralCone::TetrahedralCone(const Cartesian& bond, const std::optional<Cartesian>& reference)
    : axis_(bond.normalized()) {
  const Cartesian any_direction(0.1234, 0.2839, 0.3099);
  const Cartesian across = axis_.cross(reference.value_or(any_direction)).cross(axis_);
  // Nothing perpendicular is left of a reference along the bond, so any perpendicular serves.
  eclipsed_ = across.norm() > 1e-3 ? across.normalized() : axis_.unitOrthogonal();
}

Cartesian TetrahedralCone::direction(double torsion_degrees) const {
  const double torsion = radians(torsion_degrees);
  // The squared parts are 1/9 and 8/9, so the length is 1, and the cosine with the bond is -1/3,
  // which is 109.5°.
  return -axis_ / 3 +
         std::sqrt(8.0) / 3 * (std::cos(torsion) * eclipsed_ + std::sin(torsion) * axis_.cross(eclipsed_));
}

}  // namespace korvan
