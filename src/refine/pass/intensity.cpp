/*
 * Turns the |F|² of a twin group into the intensity that is compared with its measurement, along
 * with the derivatives that the least-squares rows need. The members are summed by their fractions
 * and multiplied by the HOPE factor, then extinction or solvent is applied, and the weight comes
 * last because it depends on the corrected values. The agreement sums collect weighted products of
 * such intensities and can be merged, so that separate slots can each keep their own.
 */
#include "refine/pass/intensity.h"

#include <algorithm>
#include <numeric>

#include "run/numbers.h"

namespace korvan {
namespace {

/// Extinction weakens Fc² by 1/√(1 + g·0.001·Fc²·λ³/sin 2θ). The measurement is strengthened instead.
void correct_for_extinction(Intensity& intensity, double g, const ReflectionRecord& reflection) {
  // This is (sin θ/λ)²·λ². The floor of 1e-12 below keeps sin 2θ at 2e-6 or more, so the division
  // holds for θ near 0° or 90°.
  const double sin2_theta = reflection.s_squared * squared(reflection.wavelength);
  const double sin_two_theta = 2 * std::sqrt(std::max(sin2_theta * (1 - sin2_theta), 1e-12));
  const double x =
      0.001 * intensity.fc2 * squared(reflection.wavelength) * reflection.wavelength / sin_two_theta;
  const double strengthening = std::sqrt(1 + g * x);
  intensity.fo2 *= strengthening;
  intensity.sigma *= strengthening;
  // Both derivatives are those of the weakened Fc² multiplied by the strengthening, because the
  // comparison is made on that scale. With g·x = 1, by_scaled_sum is 1 - 0.5/2 = 0.75.
  intensity.by_g = -0.5 * x * intensity.fc2 / (1 + g * x);
  intensity.by_scaled_sum = 1 - 0.5 * g * x / (1 + g * x);
}

void add_diffuse_solvent(Intensity& intensity, const Swat& swat, double s_squared) {
  const double decay = std::exp(-eight_pi_squared * swat.u * s_squared);
  intensity.solvent_factor = 1 - swat.g * decay;
  // The derivatives need Fc² as it was before the solvent, so fc2 must be multiplied last.
  intensity.by_g = -2 * decay * intensity.solvent_factor * intensity.fc2;
  intensity.by_swat_u = -eight_pi_squared * s_squared * swat.g * intensity.by_g;
  intensity.by_scaled_sum = squared(intensity.solvent_factor);
  intensity.fc2 *= intensity.by_scaled_sum;
}

}  // namespace

void AgreementSums::add(const Intensity& intensity) {
  const double w = intensity.weight;
  *this += {1, w * squared(intensity.fo2), w * intensity.fo2 * intensity.fc2, w * squared(intensity.fc2),
            w * intensity.fc2};
}

AgreementSums& AgreementSums::operator+=(const AgreementSums& other) {
  count += other.count;
  fo2_fo2 += other.fo2_fo2;
  fo2_fc2 += other.fo2_fc2;
  fc2_fc2 += other.fc2_fc2;
  fc2 += other.fc2;
  return *this;
}

IntensityModel::IntensityModel(const Model& model, const WeightingScheme& weights, const ReflectionData& data)
    : model_(model),
      data_(data),
      weights_(weights.in_use(model.scale_unknown)),
      first_component_fraction_(1 -
                                std::accumulate(model.batch_scales.begin(), model.batch_scales.end(), 0.0)) {}

Intensity IntensityModel::intensity(const ReflectionRun& run, std::size_t number, TwinGroup group) const {
  // The last member of a group carries the measurement.
  const ReflectionRecord& measured = group.back();
  const double scale = batch_scale(measured);
  Intensity intensity{.fo2 = measured.fo2 / scale, .sigma = measured.sigma / scale};
  for (std::size_t member = 0; member < group.size(); ++member) {
    intensity.twinned_sum +=
        component_fraction(group[member]) * std::norm(run.structure_factor(number, member).of_reflection);
  }
  if (model_.hope) {
    double factor = 0;
    for (std::size_t k = 0; k < Hope::coefficient_count; ++k)
      factor += model_.hope->coefficients[k] * hope_term(k, measured);
    intensity.hope_factor = std::max(factor, 0.0);
  }
  intensity.fc2 = intensity.hope_factor * intensity.twinned_sum;
  if (model_.exti) correct_for_extinction(intensity, *model_.exti, measured);
  if (model_.swat) add_diffuse_solvent(intensity, *model_.swat, measured.s_squared);

  // The weight takes Fo² and σ divided by osf_squared, which puts them on the scale of Fc². The
  // returned fo2 and sigma stay on the scale of the data.
  intensity.weight = weights_.weight(intensity.fo2 / model_.osf_squared, intensity.sigma / model_.osf_squared,
                                     intensity.fc2, measured.s_squared);
  return intensity;
}

double IntensityModel::component_fraction(const ReflectionRecord& member) const {
  if (data_.twinning == Twinning::none) return 1;
  if (data_.twinning == Twinning::multiplicities) return member.batch;
  if (model_.batch_scales.empty()) return 1.0 / data_.component_count;
  // With BASF values 0.2 and 0.3, batches 2 and 3 take these and batch 1 takes the remaining 0.5.
  const std::optional<std::size_t> index = basf_index(member);
  return index ? model_.batch_scales[*index] : first_component_fraction_;
}

double IntensityModel::batch_scale(const ReflectionRecord& reflection) const {
  const std::optional<std::size_t> index = basf_index(reflection);
  return data_.twinning == Twinning::none && index ? model_.batch_scales[*index] : 1;
}

std::optional<std::size_t> IntensityModel::basf_index(const ReflectionRecord& reflection) const {
  // Batch 2 has the first value. Batch 1 gives -1 and a batch past the last value is out of range,
  // so neither has one.
  const int index = reflection.batch - 2;
  if (index < 0 || index >= std::ssize(model_.batch_scales)) return std::nullopt;
  return index;
}

double IntensityModel::hope_term(std::size_t k, const ReflectionRecord& reflection) const {
  // Terms k and k + 6 share a component and differ only in the division by s_squared.
  const auto component = static_cast<Eigen::Index>(k % 6);
  const double term =
      model_.cell.recip_products()[component] * component_products(reflection.hkl.as_vector())[component];
  return k < 6 ? term / reflection.s_squared : term;
}

}  // namespace korvan
