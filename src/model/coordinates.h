#pragma once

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

inline Matrix3 symmetric_matrix(const Vector6& u) {
  return Matrix3{{u[0], u[5], u[4]}, {u[5], u[1], u[3]}, {u[4], u[3], u[2]}};
}

inline Vector6 tensor_components(const Matrix3& u) {
  return {u(0, 0), u(1, 1), u(2, 2), u(1, 2), u(0, 2), u(0, 1)};
}

/// xx, yy, zz, yz, xz, xy: what the six coefficients of a quadratic form multiply.
inline Vector6 component_products(const Eigen::Vector3d& v) {
  return {v.x() * v.x(), v.y() * v.y(), v.z() * v.z(), v.y() * v.z(), v.x() * v.z(), v.x() * v.y()};
}

/// `difference` less the whole cell translations that bring each component into [-0.5, 0.5).
inline Fractional nearest_lattice_difference(const Fractional& difference) {
  return difference - (difference.array() + 0.5).floor().matrix();
}

/// Whether a position is the "0 0 0" that stands for one not known yet.
inline bool at_origin(const Fractional& position) { return position.lpNorm<1>() < 1e-4; }

}  // namespace korvan
