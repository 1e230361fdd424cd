#pragma once

// From |F|² to the intensity that is compared with a measurement: twin fractions, batch scales, HOPE,
// extinction, diffuse solvent and the weight.

#include <cstddef>
#include <optional>

#include "model/model.h"
#include "model/reflections.h"
#include "model/weighting_scheme.h"
#include "refine/pass/reflection_run.h"

namespace korvan {

/// A measurement and its calculated intensity. Batch scale and extinction are taken out of the measurement.
struct Intensity {
  double fo2 = 0;  ///< on the scale of the data
  double sigma = 0;
  double fc2 = 0;
  double weight = 0;

  double twinned_sum = 0;     ///< Σ fraction·|F|² over the components
  double hope_factor = 1;     ///< on the intensity
  double solvent_factor = 1;  ///< on the amplitude

  double by_scaled_sum = 1;  ///< ∂Fc²/∂(hope_factor·twinned_sum)
  double by_g = 0;           ///< ∂Fc²/∂x of EXTI, or ∂Fc²/∂g of SWAT
  double by_swat_u = 0;

  double by_twinned_sum() const { return by_scaled_sum * hope_factor; }
};

/// The sums from which wR2, the goodness of fit and the scale follow.
struct AgreementSums {
  std::size_t count = 0;
  double fo2_fo2 = 0;  ///< Σ w·Fo²·Fo²
  double fo2_fc2 = 0;
  double fc2_fc2 = 0;
  double fc2 = 0;

  void add(const Intensity& intensity);
  AgreementSums& operator+=(const AgreementSums& other);
};

class IntensityModel {
 public:
  IntensityModel(const Model& model, const WeightingScheme& weights, const ReflectionData& data);

  /// For the group that has this number in `run`.
  Intensity intensity(const ReflectionRun& run, std::size_t number, TwinGroup group) const;

  /// The share of a twin component in its measurement.
  double component_fraction(const ReflectionRecord& member) const;

  double batch_scale(const ReflectionRecord& reflection) const;

  /// Which BASF value belongs to a batch or component. The first has none.
  std::optional<std::size_t> basf_index(const ReflectionRecord& reflection) const;

  /// What HOPE coefficient `k` multiplies in the factor of a reflection.
  double hope_term(std::size_t k, const ReflectionRecord& reflection) const;

 private:
  const Model& model_;
  const ReflectionData& data_;
  WeightingScheme weights_;
  double first_component_fraction_;
};

}  // namespace korvan
