/*
 * Turns merged reflections into the coefficients of a Fourier map. The kind of map decides the
 * amplitude, while the phase comes from Fc and is damped where Fc is weak. The coefficients keep
 * the order of the merged reflections.
 */
#include "results/maps/fourier_coefficients.h"

#include <optional>

#include "results/maps/sim_weights.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// `weights` is dereferenced unchecked, so it must be filled for the two Sim weighted kinds, as
// fourier_series() does. The amplitude may be negative, which turns the phase by 180°.
double amplitude(const MergedReflection& reflection, MapKind kind, const std::optional<SimWeights>& weights) {
  switch (kind) {
    case MapKind::difference:
      return reflection.fo() - reflection.fc();
    case MapKind::observed:
      return reflection.fo();
    case MapKind::doubled_difference:
      return 2 * reflection.fo() - reflection.fc();
    case MapKind::sim_weighted:
      return weights->weighted_difference(reflection);
    case MapKind::sharpened:
      return weights->weighted_difference(reflection) * weights->sharpening(reflection.hkl);
  }
  return 0;
}

}  // namespace

std::string_view map_name(MapKind kind) {
  switch (kind) {
    case MapKind::difference:
      return "Fo-Fc";
    case MapKind::observed:
      return "Fo";
    case MapKind::doubled_difference:
      return "2Fo-Fc";
    case MapKind::sim_weighted:
      return "mFo-Fc (Sim weighted)";
    case MapKind::sharpened:
      return "mFo-Fc (Sim weighted and sharpened)";
  }
  return "";
}

FourierSeries fourier_series(const RefinedStructure& structure, MapKind kind,
                             std::span<const MergedReflection> merged) {
  std::optional<SimWeights> weights;
  if (kind == MapKind::sim_weighted || kind == MapKind::sharpened) weights.emplace(structure);

  FourierSeries series = {.f000 = kind == MapKind::difference ? 0 : structure.model.contents.f000};
  series.coefficients.reserve(merged.size());
  for (const MergedReflection& reflection : merged) {
    // Fc's phase, damped by Fc⁴/(Fc⁴ + 4σ²): it means little when Fc² is lost in the noise of the
    // measurement.
    const double fc2 = std::norm(reflection.f_calc);
    // Multiplying by Fc³ avoids dividing by Fc to get the bare phase, so Fc = 0 gives 0 while σ is
    // positive. Fc = 2 and σ = 2 give 2·8/(16 + 16) = 0.5, half the undamped size.
    const std::complex<double> damped_phase =
        reflection.f_calc * (fc2 * reflection.fc() / (squared(fc2) + 4 * squared(reflection.sigma)));
    series.coefficients.push_back({reflection.hkl, amplitude(reflection, kind, weights) * damped_phase});
  }
  return series;
}

}  // namespace korvan
