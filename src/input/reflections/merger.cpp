/*
 * Stores measurements as they come and averages them in one later pass. The merge sorts positions
 * instead of the measurements themselves, walks through the runs of equal indices and passes one
 * line for each run to the receiver. Along the way it sums what R(int) needs and lists the means
 * whose spread is too large for their sigmas.
 */
#include "input/reflections/merger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "model/weighting_scheme.h"
#include "model/word_count.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The listing counts a word for every index triple within the limits, and eight for each mean.
std::size_t working_words(const IndexLimits& limits, std::size_t mean_count) {
  // Limits of -2 and 3 count six values for that index. The total is capped at the size of array
  // B.
  const double triples = ((limits.largest().as_vector() - limits.smallest().as_vector()).array() + 1).prod();
  return std::min(static_cast<std::size_t>(truncated(triples)) + 8 * mean_count, words::array_b);
}

}  // namespace

// The two sums are unweighted and go into R(int). The two sigmas are rival estimates, of which the
// line gets the larger.
struct Merger::Mean {
  ReflectionLine line;
  double sum_fo2 = 0;
  double sum_deviations = 0;
  double sigma_from_errors = 0;
  double sigma_from_spread = 0;
};

void Merger::add(const ReflectionLine& line) {
  const ReflectionRecord& reflection = line.reflection;
  measurements_.push_back(
      {reflection.hkl, line.marked_for_test, reflection.fo2, reflection.sigma, reflection.s_squared});
  // The sort subtracts the smallest index, so the limits must cover each stored measurement or the
  // digits would go wrong.
  raw_index_limits_.include(reflection.hkl);
}

/// A stable radix sort by h, then k, then l, which takes one pass for each unless the cell is enormous.
std::vector<std::uint32_t> Merger::sorted_order() const {
  constexpr unsigned digit_bits = 10;
  constexpr unsigned digit_count = 1 << digit_bits;
  std::vector<std::uint32_t> order(measurements_.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::uint32_t> sorted(order.size());
  std::vector<std::uint16_t> digits(order.size());

  // Each pass keeps the order of the passes before it among equals, so l, sorted last, weighs most
  // in the final order and h least.
  for (int Miller::*index : {&Miller::h, &Miller::k, &Miller::l}) {
    const std::int64_t smallest = raw_index_limits_.smallest().*index;
    const std::int64_t range = raw_index_limits_.largest().*index - smallest;
    // A range of 50 needs one pass and a range of 1024 two. An index that is the same everywhere
    // needs none.
    for (unsigned shift = 0; range >> shift != 0; shift += digit_bits) {
      std::array<std::uint32_t, digit_count> places{};
      for (std::size_t i = 0; i < digits.size(); ++i) {
        digits[i] =
            static_cast<std::uint16_t>(((measurements_[i].hkl.*index - smallest) >> shift) % digit_count);
        ++places[digits[i]];
      }
      // Counts of 2, 0 and 3 become the starting places 0, 2 and 2. Each placement then moves its
      // place on by one, which keeps equals in order.
      std::exclusive_scan(places.begin(), places.end(), places.begin(), std::uint32_t{0});
      for (const std::uint32_t i : order) sorted[places[digits[i]]++] = i;
      order.swap(sorted);
    }
  }
  return order;
}

/// Takes the first measurement of `order` with all that have its indices, and returns the rest of `order`.
std::span<const std::uint32_t> Merger::gather_equivalents(std::span<const std::uint32_t> order,
                                                          std::vector<Measurement>& equivalents) const {
  constexpr std::size_t look_ahead = 24;
  const Miller hkl = measurements_[order.front()].hkl;
  equivalents.clear();
  // Equal indices are neighbours only because `order` is sorted. It must not be empty on entry.
  for (; !order.empty() && measurements_[order.front()].hkl == hkl; order = order.subspan(1)) {
    equivalents.push_back(measurements_[order.front()]);
    // The sorted order jumps about in memory. The prefetch is only a hint and has no influence on
    // the result.
    if (order.size() > look_ahead) __builtin_prefetch(&measurements_[order[look_ahead]]);
  }
  return order;
}

// Needs at least two measurements, since the spread divides by the root of n - 1. The mean is
// marked for the test set only if all its measurements are.
Merger::Mean Merger::mean_of(std::span<const Measurement> equivalents) {
  Mean mean{.line = {.reflection = {.hkl = equivalents.front().hkl}, .marked_for_test = true}};
  ReflectionRecord& reflection = mean.line.reflection;
  double sum_weights = 0;
  double sum_inverse_variances = 0;
  for (const Measurement& measurement : equivalents) {
    const double inverse_sigma = 1 / measurement.sigma;
    const double weight = merging_weight(measurement.fo2, inverse_sigma);
    sum_weights += weight;
    sum_inverse_variances += squared(inverse_sigma);
    reflection.fo2 += weight * measurement.fo2;
    reflection.s_squared = std::max(reflection.s_squared, measurement.s_squared);
    mean.sum_fo2 += measurement.fo2;
    mean.line.marked_for_test &= measurement.marked_for_test;
  }
  reflection.fo2 /= sum_weights;

  for (const Measurement& measurement : equivalents) {
    mean.sum_deviations += std::abs(measurement.fo2 - reflection.fo2);
  }
  const auto n = static_cast<double>(equivalents.size());
  mean.sigma_from_errors = 1 / std::sqrt(sum_inverse_variances);
  // For 90 and 110 with a mean of 100 the deviations add up to 20, and the spread gives 20 / (2 *
  // 1) = 10. Sigmas of 2 each give only 1.41 from the errors, so 10 becomes the sigma.
  mean.sigma_from_spread = mean.sum_deviations / (n * std::sqrt(n - 1));
  reflection.sigma = std::max(mean.sigma_from_errors, mean.sigma_from_spread);
  return mean;
}

MergeStatistics Merger::merge(TextFile& listing, int detail, const Receiver& receive) const {
  SuspectList suspects(listing,
                       "\n\n\n Inconsistent equivalents etc.\n\n"
                       "   h   k   l      Fo^2   Sigma(Fo^2)  N  Esd of mean(Fo^2)\n",
                       detail);
  MergeStatistics statistics;
  std::size_t mean_count = 0;
  double sum_deviations = 0;
  double sum_fo2 = 0;

  const std::vector<std::uint32_t> order = sorted_order();
  std::vector<Measurement> equivalents;
  for (std::span<const std::uint32_t> next = order; !next.empty(); ++mean_count) {
    next = gather_equivalents(next, equivalents);
    // A lone measurement keeps its intensity and sigma and adds nothing to the sums for R(int),
    // but it still counts as a mean.
    if (const Measurement& first = equivalents.front(); equivalents.size() == 1) {
      receive({{.hkl = first.hkl, .fo2 = first.fo2, .sigma = first.sigma, .s_squared = first.s_squared},
               first.marked_for_test});
      continue;
    }
    const Mean mean = mean_of(equivalents);
    sum_deviations += mean.sum_deviations;
    sum_fo2 += mean.sum_fo2;
    // A spread of 10 against 1.41 from the errors is inconsistent, as 10 exceeds 7.07.
    const bool inconsistent = mean.sigma_from_spread > 5 * mean.sigma_from_errors;
    if (inconsistent) ++statistics.inconsistent_count;
    if (inconsistent || suspects.complete()) {
      suspects.add_fault(mean.line.reflection.hkl, mean.line.reflection.fo2, mean.sigma_from_errors,
                         I<5>(equivalents.size()) + F<10, 2>(mean.sigma_from_spread));
    }
    receive(mean.line);
  }
  statistics.r_int = sum_fo2 > 0 ? sum_deviations / sum_fo2 : 0;
  statistics.working_words = working_words(raw_index_limits_, mean_count);
  return statistics;
}

}  // namespace korvan
