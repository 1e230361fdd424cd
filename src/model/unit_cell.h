#pragma once

#include "model/coordinates.h"
#include "model/miller.h"

namespace korvan {

/// Cell edges in Å and angles in degrees, or the standard uncertainties of these.
struct CellParameters {
  Eigen::Vector3d edges = {0, 0, 0};
  Eigen::Vector3d angles = {0, 0, 0};
};

class UnitCell {
 public:
  UnitCell();
  explicit UnitCell(const CellParameters& parameters);

  /// Whether these angles can be those of a cell.
  static bool encloses_volume(const Eigen::Vector3d& angles);

  const CellParameters& parameters() const { return parameters_; }
  const Eigen::Vector3d& edges() const { return parameters_.edges; }
  const Eigen::Vector3d& angles() const { return parameters_.angles; }
  double volume() const;

  /// Upper triangular; it turns fractional into Cartesian coordinates.
  const Matrix3& ortho_matrix() const { return ortho_matrix_; }
  const Matrix3& inverse_ortho_matrix() const { return inverse_ortho_matrix_; }
  const Matrix3& metric() const { return metric_; }

  Cartesian orthogonalize(const Fractional& x) const;
  Fractional fractionalize(const Cartesian& x) const;

  /// Turns the derivatives of a value by X, Y and Z into those by x, y and z.
  Eigen::Vector3d fractional_gradient(const Cartesian& gradient) const;

  double squared_length(const Fractional& difference) const;
  double distance(const Fractional& a, const Fractional& b) const;

  /// The squared length of `difference` after reduction to the nearest lattice point.
  double squared_lattice_distance(const Fractional& difference) const;

  /// a*, b*, c*.
  const Eigen::Vector3d& reciprocal_edges() const { return reciprocal_edges_; }

  /// (sin θ/λ)² of a reflection.
  double s_squared(const Miller& hkl) const;

  /// a*², b*², c*², 2b*c*, 2a*c*, 2a*b*: with these, an atom's displacement factor is
  /// exp(-2π² Σ recip_products·U·component_products(hkl)).
  const Vector6& recip_products() const { return recip_products_; }

  /// Ueq is the dot product of these with U11 ... U12.
  const Vector6& ueq_coefficients() const { return ueq_coefficients_; }

  /// U11 ... U12 of an isotropic atom with Uiso = 1: 1, 1, 1, cos α*, cos β*, cos γ*.
  const Vector6& isotropic_tensor() const { return isotropic_tensor_; }

  /// The displacement tensor U11 ... U12 on the Cartesian axes.
  Matrix3 cartesian_displacement(const Vector6& u) const;

 private:
  CellParameters parameters_;
  Matrix3 ortho_matrix_;
  Matrix3 inverse_ortho_matrix_;
  Matrix3 metric_;
  Eigen::Vector3d reciprocal_edges_;
  Vector6 recip_products_;
  Vector6 ueq_coefficients_;
  Vector6 isotropic_tensor_;
};

}  // namespace korvan
