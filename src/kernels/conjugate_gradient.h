#pragma once

#include <span>
#include <vector>

#include "kernels/sparse_rows.h"

namespace korvan {

struct ConjugateGradientSolution {
  std::vector<double> shifts;
  std::vector<double> preconditioner;  ///< 1/(the diagonal of the whole system + floor)
  int iterations = 0;
  double residual_ratio = 0;  ///< of the last squared residual to the first
};

/// Solves (D + RᵀR)·x = b for a diagonal D and sparse rows R, with the diagonal as preconditioner.
ConjugateGradientSolution solve_by_conjugate_gradients(std::span<const double> diagonal,
                                                       const SparseRowList& rows,
                                                       std::span<const double> right_hand_side, double floor);

}  // namespace korvan
