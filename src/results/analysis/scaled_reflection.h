#pragma once

#include <algorithm>
#include <cmath>

#include "results/refined_structure.h"
#include "run/numbers.h"

namespace korvan {

/// A reflection of the final pass on the scale of Fc², with its part in the weighted sum of squares.
struct ScaledReflection {
  Miller hkl;
  bool working = true;  ///< neither in the test set nor suppressed
  double s_squared = 0;
  double fo2 = 0;
  double sigma = 0;
  double fc2 = 0;
  double relative_fc = 0;      ///< Fc/Fc(max)
  double p = 0;                ///< of the weighting scheme
  double weighted_square = 0;  ///< w·(Fo² - Fc²)²
};

template <typename Visitor>
void for_each_scaled_reflection(const RefinedStructure& structure, Visitor visit) {
  const double scale = 1 / structure.model.osf_squared;
  const double largest_fc2 = structure.outcome.agreement.largest_fc2;
  const WeightingScheme scheme = structure.settings.weights.in_use(structure.model.scale_unknown);
  for (const FinalReflectionBlock& block : structure.outcome.blocks) {
    for (std::size_t i = 0; i < block.reflections.size(); ++i) {
      const FinalReflection& measured = block.reflections[i];
      const double fo2 = scale * measured.fo2;
      const double sigma = scale * measured.sigma;
      const double weight = scheme.weight(fo2, sigma, measured.fc2, measured.s_squared);
      visit(ScaledReflection{.hkl = measured.hkl,
                             .working = i < block.working_count,
                             .s_squared = measured.s_squared,
                             .fo2 = fo2,
                             .sigma = sigma,
                             .fc2 = measured.fc2,
                             .relative_fc = std::sqrt(std::abs(measured.fc2) / largest_fc2),
                             .p = scheme.p(fo2, measured.fc2),
                             .weighted_square = weight * squared(fo2 - measured.fc2)});
    }
  }
}

}  // namespace korvan
