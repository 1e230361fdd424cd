#pragma once

#include <cmath>
#include <span>

#include "kernels/sparse_rows.h"
#include "kernels/symmetric_matrix.h"

namespace korvan {

/// The covariances of the parameters of a full-matrix cycle.
struct Covariance {
  const SymmetricMatrix<double>& inverse_matrix;
  double restrained_goof = 1;

  double esd(std::size_t parameter) const {
    return std::sqrt(std::abs(inverse_matrix(parameter, parameter))) * restrained_goof;
  }

  /// The esd of a linear function of the parameters.
  double esd(std::span<const Term> function) const {
    double variance = 0;
    for (const Term& a : function) {
      for (const Term& b : function)
        variance += a.coefficient * b.coefficient * inverse_matrix(a.parameter, b.parameter);
    }
    return std::sqrt(std::abs(variance)) * restrained_goof;
  }
};

}  // namespace korvan
