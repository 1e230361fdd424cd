/*
 * Derives from the cell parameters the matrices and tensor factors that the other methods use for
 * lengths, gradients, displacement tensors and resolution. Everything is computed once in the
 * constructor, where the orthogonalization matrix comes first because its inverse, the metric and
 * all reciprocal quantities follow from it.
 */
#include "model/unit_cell.h"

#include "run/numbers.h"

namespace korvan {
namespace {

Eigen::Vector3d cosines(const Eigen::Vector3d& angles) { return (angles * radians(1)).array().cos(); }

/// The squared volume of a cell with edges of unit length.
double squared_unit_volume(const Eigen::Vector3d& angles) {
  const Eigen::Vector3d cos = cosines(angles);
  return 1 - cos.squaredNorm() + 2 * cos.prod();
}

// Puts a along X and b in the XY plane. The absolute value keeps the root real for angles that
// enclose no volume, which are not rejected here.
Matrix3 ortho_matrix_of(const CellParameters& cell) {
  const Eigen::Vector3d cos = cosines(cell.angles);
  const double sin_gamma = std::sin(radians(cell.angles.z()));
  const Matrix3 unit_axes{{1, cos.z(), cos.y()},
                          {0, sin_gamma, (cos.x() - cos.y() * cos.z()) / sin_gamma},
                          {0, 0, std::sqrt(std::abs(squared_unit_volume(cell.angles))) / sin_gamma}};
  return unit_axes * cell.edges.asDiagonal();
}

}  // namespace

bool UnitCell::encloses_volume(const Eigen::Vector3d& angles) {
  // Three angles of 120° pass the range tests but give 1 - 0.75 - 0.25 = 0, a flat cell, so the
  // volume has to be tested as well.
  return angles.minCoeff() > 0 && angles.maxCoeff() < 180 && squared_unit_volume(angles) > 1e-10;
}

UnitCell::UnitCell() : UnitCell({{1, 1, 1}, {90, 90, 90}}) {}

UnitCell::UnitCell(const CellParameters& parameters)
    : parameters_(parameters),
      ortho_matrix_(ortho_matrix_of(parameters)),
      inverse_ortho_matrix_(ortho_matrix_.inverse()),
      metric_(ortho_matrix_.transpose() * ortho_matrix_) {
  // This equals the inverse of the metric, so its diagonal holds a*², b*² and c*².
  const Matrix3 reciprocal_metric = inverse_ortho_matrix_ * inverse_ortho_matrix_.transpose();
  reciprocal_edges_ = reciprocal_metric.diagonal().cwiseSqrt();

  const Vector6 edge_products = component_products(reciprocal_edges_);
  // The off-diagonal elements of a symmetric tensor occur twice in a full sum but are stored once,
  // hence the factors of 2.
  recip_products_ = edge_products.cwiseProduct(Vector6(1, 1, 1, 2, 2, 2));
  ueq_coefficients_ = recip_products_.cwiseProduct(tensor_components(metric_)) / 3;
  isotropic_tensor_ = tensor_components(reciprocal_metric).cwiseQuotient(edge_products);
}

Matrix3 UnitCell::cartesian_displacement(const Vector6& u) const {
  // U refers to axes scaled by the reciprocal edges, so that scaling has to go in before the turn
  // to Cartesian axes.
  const Matrix3 to_cartesian = ortho_matrix_ * reciprocal_edges_.asDiagonal();
  return to_cartesian * symmetric_matrix(u) * to_cartesian.transpose();
}

// The determinant of a triangular matrix is the product of its diagonal.
double UnitCell::volume() const { return ortho_matrix_.diagonal().prod(); }

Cartesian UnitCell::orthogonalize(const Fractional& x) const { return ortho_matrix_ * x; }

Fractional UnitCell::fractionalize(const Cartesian& x) const { return inverse_ortho_matrix_ * x; }

Eigen::Vector3d UnitCell::fractional_gradient(const Cartesian& gradient) const {
  // By the chain rule the gradient takes the transpose of the matrix that turns x into X.
  return ortho_matrix_.transpose() * gradient;
}

double UnitCell::squared_length(const Fractional& difference) const {
  return orthogonalize(difference).squaredNorm();
}

double UnitCell::distance(const Fractional& a, const Fractional& b) const {
  return orthogonalize(a - b).norm();
}

double UnitCell::squared_lattice_distance(const Fractional& difference) const {
  return squared_length(nearest_lattice_difference(difference));
}

double UnitCell::s_squared(const Miller& hkl) const {
  // The vector has length 1/d = 2 sin θ/λ, hence the quarter: in a cubic cell of 10 Å, reflection
  // 200 gives 0.25 · 0.2² = 0.01.
  return 0.25 * (inverse_ortho_matrix_.transpose() * hkl.as_vector()).squaredNorm();
}

}  // namespace korvan
