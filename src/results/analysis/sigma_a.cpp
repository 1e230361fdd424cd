/*
 * Correlates observed and calculated intensities after dividing out their fall-off with
 * resolution. A first pass over all reflections sets up the normalising factors, and a second adds
 * each reflection's deviations from 1 to the sums of its set. Both sets therefore share one
 * normalisation.
 */
#include "results/analysis/sigma_a.h"

#include <algorithm>

#include "results/resolution_nodes.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// Fo² and Fc², or what goes with each of them.
using IntensityPair = Eigen::Array2d;

/// Divides intensities by their mean at that resolution.
class Normalisation {
 public:
  explicit Normalisation(const Outcome& outcome)
      : resolution_scale_(resolution_intervals / outcome.agreement.largest_s_squared) {
    // The scale set above must come first, since place_of uses it to spread 0 to the largest
    // s_squared over the intervals.
    NodeValues<double> counts{};
    NodeValues<IntensityPair> sums;
    // Eigen leaves a new array uninitialised, so the sums need explicit zeros.
    sums.fill(IntensityPair::Zero());
    for (const FinalReflectionBlock& block : outcome.blocks) {
      for (const FinalReflection& reflection : block.reflections) {
        const NodePlace place = place_of(reflection);
        place.add(counts, 1.0);
        place.add(sums, IntensityPair(reflection.fo2, reflection.fc2));
      }
    }
    // This is one over the mean: a count of 50 and a sum of 2000 give 0.025, which turns an
    // intensity of 80 into 2. A node that no reflection touches gets 0.
    for (std::size_t node = 0; node < counts.size(); ++node)
      factors_[node] = counts[node] / sums[node].max(1e-4);
  }

  IntensityPair operator()(const FinalReflection& reflection) const {
    return place_of(reflection).interpolate(factors_) * IntensityPair(reflection.fo2, reflection.fc2);
  }

 private:
  NodePlace place_of(const FinalReflection& reflection) const {
    return NodePlace(reflection.s_squared * resolution_scale_);
  }

  double resolution_scale_;
  NodeValues<IntensityPair> factors_;
};

struct Correlation {
  double products = 0;
  IntensityPair squares = IntensityPair::Zero();

  void add(const IntensityPair& deviations) {
    products += deviations.prod();
    squares += deviations.square();
  }
  double root() const {
    // Products of 8 with squares of 10 and 10 give a correlation of 0.8 and a root of 0.894. An
    // empty set gives 0.
    return std::sqrt(std::max(0.0, products / std::max(std::sqrt(squares.prod()), 1e-4)));
  }
};

}  // namespace

SigmaA sigma_a(const Outcome& outcome) {
  const Normalisation normalised(outcome);
  Correlation test_set;
  Correlation working_set;
  for (const FinalReflectionBlock& block : outcome.blocks) {
    // The working reflections stand first in each block, so the index alone decides the set.
    for (std::size_t i = 0; i < block.reflections.size(); ++i) {
      (i < block.working_count ? working_set : test_set).add(normalised(block.reflections[i]) - 1);
    }
  }
  return {test_set.root(), working_set.root()};
}

}  // namespace korvan
