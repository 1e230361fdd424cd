#pragma once

#include "results/analysis/variance_groups.h"

namespace korvan {

/// The first two numbers of WGHT.
struct RecommendedWeights {
  double a = 0;
  double b = 0;
};

/// The weights that bring the goodness of fit nearest to 1 in all the intensity groups. The result is the
/// same for any number of threads.
RecommendedWeights search_weights(const RefinedStructure& structure, const AnalysisOfVariance& analysis,
                                  int thread_count);

}  // namespace korvan
