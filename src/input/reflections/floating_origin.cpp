/*
 * Averages the rotations of the symmetry operators into a projector and takes out the directions
 * that fixed coordinates of non-hydrogen atoms hold.
 */
#include "input/reflections/floating_origin.h"

#include <cmath>
#include <variant>

namespace korvan {

Matrix3 polar_projector(const Model& model) {
  constexpr double tolerance = 0.01;
  if (model.symmetry.centrosymmetric()) return Matrix3::Zero();

  // The mean of the rotations keeps just the shifts that all of them leave alone.
  Matrix3 projector = Matrix3::Zero();
  for (const SymmetryOperator& op : model.symmetry.operators()) projector += op.rotation;
  projector /= static_cast<double>(model.symmetry.operators().size());

  for (const AtomRecord& atom : model.atoms) {
    if (model.is_hydrogen(atom)) continue;
    for (const std::size_t axis : {quantity::x, quantity::y, quantity::z}) {
      if (!std::holds_alternative<Fixed>(atom.codes[axis])) continue;
      const Eigen::Vector3d direction = projector.col(static_cast<Eigen::Index>(axis));
      // With only y free the projector is diag(0, 1, 0). A fixed y has a column of length one and
      // is removed; a fixed x has a zero column and changes nothing, as does a second fixed y.
      if (std::abs(direction.squaredNorm() - 1) <= tolerance) projector -= direction * direction.transpose();
    }
  }
  if (projector.trace() < tolerance) return Matrix3::Zero();
  return projector;
}

}  // namespace korvan
