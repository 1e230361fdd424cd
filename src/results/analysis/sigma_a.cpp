#include "results/analysis/sigma_a.h"

#include <algorithm>
#include <array>

#include "run/numbers.h"

namespace korvan {
namespace {

/// Fo² and Fc², or what goes with each of them.
using IntensityPair = Eigen::Array2d;

/// Divides intensities by their mean at that resolution, interpolated between nodes evenly spaced in s².
class Normalisation {
 public:
  explicit Normalisation(const Outcome& outcome)
      : resolution_scale_(intervals / outcome.agreement.largest_s_squared) {
    std::array<double, intervals + 1> counts{};
    std::array<IntensityPair, intervals + 1> sums;
    sums.fill(IntensityPair::Zero());
    for (const FinalReflectionBlock& block : outcome.blocks) {
      for (const FinalReflection& reflection : block.reflections) {
        for (const auto [node, share] : shares_of(reflection)) {
          counts[node] += share;
          sums[node] += share * IntensityPair(reflection.fo2, reflection.fc2);
        }
      }
    }
    for (std::size_t node = 0; node <= intervals; ++node)
      factors_[node] = counts[node] / sums[node].max(1e-4);
  }

  IntensityPair operator()(const FinalReflection& reflection) const {
    IntensityPair factor = IntensityPair::Zero();
    for (const auto [node, share] : shares_of(reflection)) factor += share * factors_[node];
    return factor * IntensityPair(reflection.fo2, reflection.fc2);
  }

 private:
  static constexpr int intervals = 10;

  struct NodeShare {
    int node = 0;
    double share = 0;
  };

  std::array<NodeShare, 2> shares_of(const FinalReflection& reflection) const {
    const double place = reflection.s_squared * resolution_scale_;
    const int below = std::min(truncated(place), intervals - 1);
    return {{{below, 1 - (place - below)}, {below + 1, place - below}}};
  }

  double resolution_scale_;
  std::array<IntensityPair, intervals + 1> factors_;
};

struct Correlation {
  double products = 0;
  IntensityPair squares = IntensityPair::Zero();

  void add(const IntensityPair& deviations) {
    products += deviations.prod();
    squares += deviations.square();
  }
  double root() const {
    return std::sqrt(std::max(0.0, products / std::max(std::sqrt(squares.prod()), 1e-4)));
  }
};

}  // namespace

SigmaA sigma_a(const Outcome& outcome) {
  const Normalisation normalised(outcome);
  Correlation test_set;
  Correlation working_set;
  for (const FinalReflectionBlock& block : outcome.blocks) {
    for (std::size_t i = 0; i < block.reflections.size(); ++i) {
      (i < block.working_count ? working_set : test_set).add(normalised(block.reflections[i]) - 1);
    }
  }
  return {test_set.root(), working_set.root()};
}

}  // namespace korvan
