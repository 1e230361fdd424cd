#pragma once

// The analysis of variance: how well the model fits in groups of about a tenth of the working reflections.

#include <array>
#include <cstddef>

#include "results/analysis/scaled_reflection.h"
#include "run/text_file.h"

namespace korvan {

constexpr std::size_t variance_group_count = 10;

/// Sums over a set of working reflections.
struct FitSums {
  double count = 0;
  double weighted_squares = 0;
  double fo2 = 0;
  double fc2 = 0;
  double fo = 0;
  double amplitude_differences = 0;

  FitSums& operator+=(const FitSums& other);

  /// `freedom_factor` is n/(n - p) of the whole refinement.
  double goof(double freedom_factor) const;
  double k() const;  ///< mean Fo² over mean Fc²
  double r1() const;
};

/// A run of bins.
struct VarianceGroup {
  FitSums sums;
  std::size_t first_bin = 0;
  std::size_t last_bin = 0;
  bool complete = false;  ///< whether it got its share before the reflections ran out
};

using VarianceGroups = std::array<VarianceGroup, variance_group_count>;

struct AnalysisOfVariance {
  VarianceGroups by_intensity;   ///< the weakest first
  VarianceGroups by_resolution;  ///< the highest resolution first

  /// The intensity group in which the weight search counts a reflection.
  std::size_t intensity_group_of(const ScaledReflection& reflection) const;

  /// Whether the strongest and the innermost reflections are clearly weaker than calculated.
  bool suggests_extinction() const;
};

AnalysisOfVariance analyse_variance(const RefinedStructure& structure);

void list_analysis_of_variance(TextFile& listing, const AnalysisOfVariance& analysis, double freedom_factor);

}  // namespace korvan
