#pragma once

#include <algorithm>
#include <cmath>

#include "run/numbers.h"

namespace korvan {

/// The numbers of WGHT: w = q / (σ² + (aP)² + bP + d + e·s), with s = sin θ/λ and q a function of c·s².
/// All intensities are on the scale of Fc².
struct WeightingScheme {
  double a = 0.1;
  double b = 0;
  double c = 0;
  double d = 0;
  double e = 0;
  double f = 1.0 / 3;  ///< the share of Fo² in P

  /// q = q_constant + q_exponential·exp(c·s²)
  double q_constant() const { return c > 0 ? 0 : 1; }
  double q_exponential() const { return c > 0 ? 1 : c < 0 ? -1 : 0; }

  /// Whether only a and b are in use.
  bool is_standard() const {
    return std::abs(f - 1.0 / 3) <= 1e-4 && std::max({std::abs(c), std::abs(d), std::abs(e)}) <= 1e-6;
  }

  /// The scheme in use. While the overall scale is unknown, Fc² is not on the scale of Fo² and P is Fo²
  /// alone.
  WeightingScheme in_use(bool scale_unknown) const {
    WeightingScheme scheme = *this;
    if (scale_unknown) scheme.f = 1;
    return scheme;
  }

  double p(double fo2, double fc2) const { return std::max(0.0, f * fo2) + (1 - f) * fc2; }

  double weight(double fo2, double sigma, double fc2, double s_squared) const {
    const double intensity = p(fo2, fc2);
    const double q = c == 0 ? 1 : q_constant() + q_exponential() * std::exp(c * s_squared);
    return q / (squared(sigma) + squared(a * intensity) + b * intensity + d + e * std::sqrt(s_squared));
  }
};

/// The weight of a measurement in the mean of its equivalents. Weights of 1/σ² would favour those that happen
/// to be low, since σ grows with the intensity.
inline double merging_weight(double fo2, double inverse_sigma) {
  return std::max(fo2 * inverse_sigma, 3.0) * inverse_sigma;
}

}  // namespace korvan
