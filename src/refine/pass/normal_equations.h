#pragma once

#include <vector>

#include "kernels/normal_sums.h"
#include "kernels/symmetric_matrix.h"
#include "refine/pass/intensity.h"

namespace korvan {

/// What the reflections of a least-squares pass add up to.
struct NormalEquations {
  AgreementSums pass_sums;
  std::vector<ParameterSums> parameter_sums;
  SymmetricMatrix<double>
      normal_matrix;  ///< empty for conjugate gradients; the solution leaves its inverse here
};

}  // namespace korvan
