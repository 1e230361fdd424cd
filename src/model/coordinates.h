#pragma once

// Eigen expressions are slow to compile, so the headers of the model keep them out of inline functions.

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <Eigen/LU>

namespace korvan {

/// A position or a difference of positions that knows its frame, so that one is never passed for the other.
template <typename Frame>
struct Vector : Eigen::Vector3d {
  Vector() : Eigen::Vector3d(0, 0, 0) {}
  Vector(double x, double y, double z) : Eigen::Vector3d(x, y, z) {}

  template <typename Expression>
  Vector(const Eigen::MatrixBase<Expression>& expression) : Eigen::Vector3d(expression) {}

  template <typename OtherFrame>
  Vector(const Vector<OtherFrame>&) = delete;
};

/// In fractions of the cell edges.
using Fractional = Vector<struct CellAxes>;

/// In Å, with X along a and Y in the plane of a and b.
using Cartesian = Vector<struct OrthogonalAxes>;

using Matrix3 = Eigen::Matrix3d;

/// The six components of a symmetric tensor in the order 11, 22, 33, 23, 13, 12.
using Vector6 = Eigen::Matrix<double, 6, 1>;

Matrix3 symmetric_matrix(const Vector6& u);

Vector6 tensor_components(const Matrix3& u);

/// xx, yy, zz, yz, xz, xy: what the six coefficients of a quadratic form multiply.
inline Vector6 component_products(const Eigen::Vector3d& v) {
  return {v.x() * v.x(), v.y() * v.y(), v.z() * v.z(), v.y() * v.z(), v.x() * v.z(), v.x() * v.y()};
}

/// `difference` less the whole cell translations that bring each component into [-0.5, 0.5).
Fractional nearest_lattice_difference(const Fractional& difference);

/// Whether a position is the "0 0 0" that stands for one not known yet.
bool at_origin(const Fractional& position);

}  // namespace korvan
