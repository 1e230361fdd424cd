#pragma once

#include <span>

#include "model/model.h"

namespace korvan {

/// The least-squares plane through some atoms, all of equal weight.
class Plane {
 public:
  Plane(const Model& model, std::span<const AtomRef> atoms);

  /// P1, P2, P3 and D of P·x = D, for fractional x and D in Å.
  const Eigen::Vector4d& equation() const { return equation_; }

  /// What the four coefficients are multiplied by in the deviation of a point.
  static Eigen::Vector4d factors(const Fractional& x) { return {x.x(), x.y(), x.z(), -1}; }

  /// The signed distance from the plane, in Å.
  double deviation(const Fractional& x) const { return equation_.dot(factors(x)); }

  /// Of the four coefficients by the fractional coordinates of one of the fitted atoms.
  Eigen::Matrix<double, 4, 3> derivatives(AtomRef atom) const;

 private:
  const Model& model_;
  double atom_weight_;
  Cartesian centroid_;
  Cartesian normal_;
  Matrix3 compliance_ = Matrix3::Zero();  ///< how far the normal yields to a change in the second moments
  Eigen::Vector4d equation_;
};

}  // namespace korvan
