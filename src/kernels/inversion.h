#pragma once

#include <span>
#include <vector>

#include "kernels/symmetric_matrix.h"

namespace korvan {

/// How the pivots are held away from zero. It acts on each pivot as the earlier ones have left it.
struct PivotDamping {
  double factor = 1;
  double floor = 0;  ///< positive
};

/// Replaces `matrix` by the inverse of the damped matrix.
void invert(SymmetricMatrix<double>& matrix, const PivotDamping& damping);

std::vector<double> multiply(const SymmetricMatrix<double>& matrix, std::span<const double> vector);

}  // namespace korvan
