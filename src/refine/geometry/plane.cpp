#include "refine/geometry/plane.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cstddef>

namespace korvan {

Plane::Plane(const Model& model, std::span<const AtomRef> atoms)
    : model_(model), atom_weight_(1 / static_cast<double>(std::max<std::size_t>(atoms.size(), 1))) {
  for (const AtomRef atom : atoms) centroid_ += atom_weight_ * model.cartesian(atom);
  Matrix3 second_moments = Matrix3::Zero();
  for (const AtomRef atom : atoms) {
    const Cartesian offset = model.cartesian(atom) - centroid_;
    second_moments += offset * offset.transpose();
  }

  // The normal is the direction of least spread, with its largest component positive.
  const Eigen::SelfAdjointEigenSolver<Matrix3> spread(second_moments);
  normal_ = spread.eigenvectors().col(0);
  if (normal_.maxCoeff() < -normal_.minCoeff()) normal_ = -normal_;
  equation_ << model.cell.fractional_gradient(normal_), normal_.dot(centroid_);

  // Atoms in a line leave the turn about that line open; it is then taken as given.
  constexpr double smallest_gap = 1e-10;
  for (const int axis : {1, 2}) {
    const double gap = spread.eigenvalues()[axis] - spread.eigenvalues()[0];
    const Cartesian direction = spread.eigenvectors().col(axis);
    if (gap > smallest_gap) compliance_ += direction * direction.transpose() / gap;
  }
}

Eigen::Matrix<double, 4, 3> Plane::derivatives(AtomRef atom) const {
  const Matrix3& ortho_matrix = model_.cell.ortho_matrix();
  const Cartesian offset = model_.cartesian(atom) - centroid_;
  const Matrix3 tilt =
      -compliance_ * (offset.dot(normal_) * Matrix3::Identity() + offset * normal_.transpose());

  Eigen::Matrix<double, 4, 3> by_cartesian;
  by_cartesian << ortho_matrix.transpose() * tilt,
      centroid_.transpose() * tilt + atom_weight_ * normal_.transpose();
  return by_cartesian * ortho_matrix;
}

}  // namespace korvan
