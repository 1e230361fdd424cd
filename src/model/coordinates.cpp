/*
 * Converts symmetric tensors between matrix and six-component form, and reduces fractional
 * positions and differences to simple tests and nearest-image values.
 */
#include "model/coordinates.h"

namespace korvan {

Matrix3 symmetric_matrix(const Vector6& u) {
  return Matrix3{{u[0], u[5], u[4]}, {u[5], u[1], u[3]}, {u[4], u[3], u[2]}};
}

Vector6 tensor_components(const Matrix3& u) { return {u(0, 0), u(1, 1), u(2, 2), u(1, 2), u(0, 2), u(0, 1)}; }

Fractional nearest_lattice_difference(const Fractional& difference) {
  // The half-open range sends 0.5 to -0.5; 0.7 becomes -0.3.
  return difference - (difference.array() + 0.5).floor().matrix();
}

bool at_origin(const Fractional& position) { return position.lpNorm<1>() < 1e-4; }

}  // namespace korvan
