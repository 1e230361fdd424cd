#include "results/analysis/weight_search.h"

#include <limits>
#include <vector>

namespace korvan {
namespace {

/// What is recommended when the data would need a larger a.
constexpr RecommendedWeights fallback{0.2, 0};

constexpr int trials_per_axis = 9;
constexpr int last_trial = trials_per_axis - 1;
constexpr int middle_trial = last_trial / 2;

/// Far more than a search needs that settles at all.
constexpr int most_rounds = 200;

/// One value for each trial: a by row, b by column.
using TrialTable = Eigen::Array<double, trials_per_axis, trials_per_axis>;

/// The trial values of a or of b: evenly spaced about the best value so far, but not below zero.
struct TrialAxis {
  double centre = 0;
  double step = 0;

  double operator[](int trial) const { return std::max(centre - middle_trial * step, 0.0) + trial * step; }
};

/// Some reflections of one intensity group, few enough to stay in the cache for all the trials.
class Run {
 public:
  static constexpr Eigen::Index capacity = 512;

  explicit Run(std::size_t group) : group_(group) {}

  std::size_t group() const { return group_; }
  bool full() const { return size_ == capacity; }

  void add(const ScaledReflection& reflection) {
    squared_differences_[size_] = squared(reflection.fo2 - reflection.fc2);
    variances_[size_] = squared(reflection.sigma);
    p_[size_++] = reflection.p;
  }

  TrialTable weighted_squares(const TrialAxis& a, const TrialAxis& b) const {
    TrialTable sums;
    Column without_b;
    for (int i = 0; i < trials_per_axis; ++i) {
      without_b.head(size_) = variances_.head(size_) + (a[i] * p_.head(size_)).square();
      for (int j = 0; j < trials_per_axis; ++j) {
        sums(i, j) = (squared_differences_ / (without_b + b[j] * p_)).head(size_).sum();
      }
    }
    return sums;
  }

 private:
  using Column = Eigen::Array<double, capacity, 1>;

  std::size_t group_;
  Eigen::Index size_ = 0;
  Column squared_differences_;
  Column variances_;
  Column p_;
};

/// The working reflections, arranged for trying many weights on them.
class WeightTrials {
 public:
  WeightTrials(const RefinedStructure& structure, const AnalysisOfVariance& analysis, int thread_count);

  /// A first estimate of a, from the scatter that the sigmas do not explain.
  double starting_a() const { return std::sqrt(std::max(0.64 * excess_ / std::max(p_fourth_, 1e-8), 1e-4)); }
  double sum_of_p() const { return sum_of_p_; }

  /// How far the goodness of fit of the groups is from 1. A value below 1 counts ten times.
  TrialTable penalties(const TrialAxis& a, const TrialAxis& b) const;

 private:
  std::vector<Run> runs_;
  std::array<double, variance_group_count> counts_{};
  double excess_ = 0;    ///< Σ (Δ² - σ²)·P²/σ²
  double p_fourth_ = 0;  ///< Σ P⁴/σ²
  double sum_of_p_ = 0;
  double freedom_factor_;
  int thread_count_;
};

WeightTrials::WeightTrials(const RefinedStructure& structure, const AnalysisOfVariance& analysis,
                           int thread_count)
    : freedom_factor_(structure.outcome.agreement.freedom_factor), thread_count_(thread_count) {
  runs_.reserve(variance_group_count + structure.outcome.agreement.reflection_count / Run::capacity);
  std::array<std::optional<std::size_t>, variance_group_count> open_runs;
  for_each_scaled_reflection(structure, [&](const ScaledReflection& reflection) {
    if (!reflection.working) return;
    const std::size_t group = analysis.intensity_group_of(reflection);
    if (!open_runs[group] || runs_[*open_runs[group]].full()) {
      open_runs[group] = runs_.size();
      runs_.emplace_back(group);
    }
    runs_[*open_runs[group]].add(reflection);
    ++counts_[group];

    const double p_over_sigma_squared = squared(reflection.p / reflection.sigma);
    excess_ += (squared(reflection.fo2 - reflection.fc2) - squared(reflection.sigma)) * p_over_sigma_squared;
    p_fourth_ += squared(reflection.p) * p_over_sigma_squared;
    sum_of_p_ += reflection.p;
  });
}

TrialTable WeightTrials::penalties(const TrialAxis& a, const TrialAxis& b) const {
  constexpr std::size_t runs_worth_threads = 2 * variance_group_count;
  std::vector<TrialTable> run_sums(runs_.size());
#pragma omp parallel for num_threads(thread_count_) schedule(dynamic) if (runs_.size() > runs_worth_threads)
  for (std::size_t i = 0; i < runs_.size(); ++i) run_sums[i] = runs_[i].weighted_squares(a, b);

  std::vector<TrialTable> group_sums(variance_group_count, TrialTable::Zero());
  for (std::size_t i = 0; i < runs_.size(); ++i) group_sums[runs_[i].group()] += run_sums[i];

  TrialTable total = TrialTable::Zero();
  for (std::size_t group = 0; group < variance_group_count; ++group) {
    const TrialTable excess =
        (group_sums[group] * freedom_factor_ / std::max(counts_[group], 0.01)).sqrt() - 1;
    total += (excess < 0).select(10 * excess.square(), excess.square());
  }
  return total;
}

struct Trial {
  int i = 0;  ///< on the axis of a
  int j = 0;  ///< on the axis of b
  double penalty = std::numeric_limits<double>::infinity();
};

Trial best_trial(const TrialTable& penalties) {
  Trial best;
  for (int j = 0; j < trials_per_axis; ++j) {
    for (int i = 0; i < trials_per_axis; ++i) {
      if (penalties(i, j) <= best.penalty) best = {i, j, penalties(i, j)};
    }
  }
  return best;
}

/// Centres the trials on the winner: wider when it lay at their upper edge, narrower when it was enclosed.
/// Returns whether they have become fine enough.
bool close_in(TrialAxis& a, TrialAxis& b, const Trial& winner) {
  a.centre = a[winner.i];
  b.centre = b[winner.j];
  if (winner.i == last_trial) a.step *= 2;
  if (winner.j == last_trial) b.step *= 2;
  if (winner.i == last_trial || winner.j == last_trial) return false;

  if (winner.i != 0 || a.centre < 1e-4) a.step /= 4;
  if (winner.j != 0 || b.centre < 0.001) b.step /= 4;
  return a.step <= 1e-4 && b.step <= 0.005;
}

RecommendedWeights best_weights(const WeightTrials& trials, TrialAxis a, TrialAxis b) {
  RecommendedWeights best = fallback;
  double least_penalty = std::numeric_limits<double>::infinity();
  for (int round = 0; round < most_rounds; ++round) {
    if (a[0] > 0.3) return fallback;
    const Trial winner = best_trial(trials.penalties(a, b));
    if (close_in(a, b, winner)) return {a.centre, b.centre};
    if (winner.penalty < least_penalty) {
      least_penalty = winner.penalty;
      best = {a.centre, b.centre};
    }
  }
  return best;
}

}  // namespace

RecommendedWeights search_weights(const RefinedStructure& structure, const AnalysisOfVariance& analysis,
                                  int thread_count) {
  const WeightTrials trials(structure, analysis, thread_count);
  const double a = trials.starting_a();
  const double b = 0.5 * trials.sum_of_p() * squared(a) / structure.outcome.agreement.reflection_count;
  const RecommendedWeights best = best_weights(trials, {a, 0.2 * a}, {b, 0.4 * b});
  return best.a < fallback.a ? best : fallback;
}

}  // namespace korvan
