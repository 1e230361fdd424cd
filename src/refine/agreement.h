#pragma once

#include <cstddef>

#include "model/settings.h"
#include "refine/pass/intensity.h"
#include "run/job.h"

namespace korvan {

/// How the model fits the data before the shifts of a cycle, with the best overall scale.
struct Agreement {
  /// Stops the run when the sums are of no use.
  Agreement(const AgreementSums& sums, std::size_t total_parameter_count, const LeastSquares& least_squares);

  std::size_t reflection_count;
  double degrees_of_freedom;
  double scale_ratio;
  double residual = 0;  ///< Σ w·(Fo²/scale_ratio - Fc²)²
  double wr2 = 0;
  double goof = 0;

  /// The weights of restraints are multiplied by this, so that they keep pace with the fit.
  double mean_residual() const {
    return residual / static_cast<double>(std::max<std::size_t>(reflection_count, 1));
  }

  /// `sum_of_squares` is Σ (deviation/σ)² of the restraints.
  double restrained_goof(std::size_t restraint_count, double sum_of_squares) const;
};

/// The error for a refinement that has run away.
FatalError refinement_unstable();

void list_weighting_scheme(TextFile& listing, const WeightingScheme& weights);

}  // namespace korvan
