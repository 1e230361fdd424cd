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
    return std::sqrt(std::abs(between(function, function)));
  }

  /// The covariance of two such functions.
  double between(std::span<const Term> first, std::span<const Term> second) const {
    double sum = 0;
    for (const Term& a : first) {
      for (const Term& b : second)
        sum += a.coefficient * b.coefficient * inverse_matrix(a.parameter, b.parameter);
    }
    return sum * restrained_goof * restrained_goof;
  }
};

}  // namespace korvan
