/*
 * Derives resolution-dependent weights from the working reflections and applies them to merged
 * ones. The constructor gathers mean observed and calculated intensities at evenly spaced nodes of
 * s² and keeps their inverses, along with D². Afterwards weighted_difference and sharpening only
 * interpolate between the nodes, so they change nothing and can be called in any order. The model
 * is held by reference and has to outlive the object.
 */
#include "results/maps/sim_weights.h"

#include <algorithm>

#include "run/numbers.h"

namespace korvan {
namespace {

struct ReflectionSymmetry {
  int epsilon = 1;  ///< the factor by which symmetry raises the expected intensity
  bool centric = false;
};

ReflectionSymmetry symmetry_of(const SpaceGroup& symmetry, const Miller& hkl) {
  ReflectionSymmetry result = {.centric = symmetry.centrosymmetric()};
  for (std::size_t op = 1; op < symmetry.operators().size(); ++op) {
    const Miller image = symmetry.rotated(hkl, op);
    // With an inversion centre, an operator that gives -hkl can be followed by the inversion to
    // give hkl again, so it counts as well.
    if (image == hkl || (image == -hkl && symmetry.centrosymmetric())) ++result.epsilon;
    if (image == -hkl) result.centric = true;
  }
  return result;
}

/// The share of the cell's scattering power that the atom list accounts for, without dispersion.
double modelled_share(const RefinedStructure& structure, double s_squared) {
  double whole_cell = 0;
  double modelled = 0;
  for (std::size_t i = 0; i < structure.model.scattering_types.size(); ++i) {
    const ScatteringType& type = structure.model.scattering_types[i];
    const double f_squared = squared(type.form_factor.at(s_squared));
    whole_cell += type.unit_count * f_squared;
    modelled += structure.outcome.atom_list_contents[i] * f_squared;
  }
  // The larger of the two sums is the divisor, so a list with more atoms than the cell contents
  // call for yields 1 and not more.
  return modelled / std::max(whole_cell, modelled);
}

/// The expected cosine of the phase error: tanh(x/2), or an approximation to I₁(x)/I₀(x).
double figure_of_merit(double x, bool centric) {
  if (centric) return x <= 12 ? std::tanh(x / 2) : 1;
  // The cubic is the smaller up to about x = 5, and the second curve takes over beyond, staying
  // below 1: x = 1 gives 0.446 and x = 6 gives 0.915.
  return std::min(x * (0.5658 - 0.1304 * x + 0.0106 * x * x), x / (x + 0.56));
}

/// Just beyond the last node the straight line can pass below zero.
double level_at(const NodePlace& place, const NodeValues<double>& values) {
  return std::max(0.0, place.interpolate(values));
}

}  // namespace

SimWeights::SimWeights(const RefinedStructure& structure)
    : model_(structure.model),
      node_spacing_(structure.outcome.agreement.largest_s_squared / resolution_intervals) {
  NodeValues<double> counts{};
  NodeValues<double> fo2_sums{};
  NodeValues<double> fc2_sums{};
  for (const FinalReflectionBlock& block : structure.outcome.blocks) {
    for (const FinalReflection& reflection : block.working()) {
      const double fc2 = (squared(reflection.a_calc) + squared(reflection.b_calc)) /
                         symmetry_of(model_.symmetry, reflection.hkl).epsilon;
      const NodePlace place = place_of(reflection.s_squared);
      place.add(counts, 1.0);
      // Fo² is brought to the absolute scale, then multiplied by the ratio of the newly formed Fc²
      // to the stored one, so that both sums undergo the same change, including the division by
      // epsilon.
      place.add(fo2_sums, reflection.fo2 / model_.osf_squared * fc2 / std::max(reflection.fc2, 1e-4));
      place.add(fc2_sums, fc2);
    }
  }

  constexpr double tiny = 1e-8;
  constexpr std::size_t unsharpened_node = 2;
  for (std::size_t node = 0; node < counts.size(); ++node) {
    // A node without data gets 0 here, which the search for the unsharpened level relies on to
    // pass it over.
    inverse_mean_fo2_[node] = counts[node] / std::max(fo2_sums[node], tiny);
    inverse_mean_fc2_[node] = counts[node] / std::max(fc2_sums[node], tiny);
    // The quotient of the inverses is mean Fo² over mean Fc²: a share of 0.9 with means of 200 and
    // 180 gives a D² of 1.
    d_squared_[node] = modelled_share(structure, static_cast<double>(node) * node_spacing_) *
                       inverse_mean_fc2_[node] / std::max(inverse_mean_fo2_[node], tiny);
    // Where SHEL has left that node without data, the next one with some stands in.
    if (node >= unsharpened_node && unsharpened_level_ == 0) unsharpened_level_ = inverse_mean_fo2_[node];
  }
}

double SimWeights::weighted_difference(const MergedReflection& reflection) const {
  const NodePlace place = place_of(model_.cell.s_squared(reflection.hkl));
  const auto [epsilon, centric] = symmetry_of(model_.symmetry, reflection.hkl);
  const double normalization =
      std::sqrt(level_at(place, inverse_mean_fo2_) * level_at(place, inverse_mean_fc2_));
  // The root of the two inverse means normalizes the product Fo·Fc, so x does not depend on how
  // strong the intensities are at this resolution.
  const double x = 2 * reflection.fo() * reflection.fc() * normalization / epsilon;
  return figure_of_merit(x, centric) * reflection.fo() -
         std::sqrt(level_at(place, d_squared_)) * reflection.fc();
}

double SimWeights::sharpening(const Miller& hkl) const {
  if (unsharpened_level_ == 0) return 1;
  const double level = level_at(place_of(model_.cell.s_squared(hkl)), inverse_mean_fo2_);
  // One root turns intensity into amplitude and the second halves the correction: where the mean
  // Fo² has dropped to a sixteenth, the factor is 2 instead of 4.
  return std::sqrt(std::sqrt(level / unsharpened_level_));
}

NodePlace SimWeights::place_of(double s_squared) const { return NodePlace(s_squared / node_spacing_ + 1e-4); }

}  // namespace korvan
