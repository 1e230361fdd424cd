/*
 * Averages the equivalents of each reflection into one value with a phase, for Fourier maps and
 * merged lists. The working reflections are sorted by unique index, so that equivalents become
 * neighbours, and each run of equal indices then yields one MergedReflection. The sorted entries
 * point into the blocks of the structure, which must stay unchanged meanwhile.
 */
#include "results/fcf/merged_reflections.h"

#include <algorithm>
#include <span>

#include "results/maps/translation_phase.h"
#include "run/numbers.h"

namespace korvan {
namespace {

struct Equivalent {
  UniqueIndex unique;
  const FinalReflection* reflection;
};

std::vector<Equivalent> sorted_equivalents(const RefinedStructure& structure) {
  constexpr double smallest_phased_fc2 = 1e-8;
  std::vector<Equivalent> equivalents;
  equivalents.reserve(structure.outcome.agreement.reflection_count);
  for (const FinalReflectionBlock& block : structure.outcome.blocks) {
    for (const FinalReflection& reflection : block.working()) {
      // mean_of() divides by Fc², so reflections with almost none are dropped here.
      if (reflection.fc2 < smallest_phased_fc2) continue;
      equivalents.push_back({structure.model.symmetry.unique_index(reflection.hkl, true), &reflection});
    }
  }
  // The sort must be stable: mean_of() takes the structure factor from the last of a run, which is
  // thus the last in the order of the blocks.
  std::ranges::stable_sort(equivalents, {},
                           [](const Equivalent& equivalent) { return equivalent.unique.hkl; });
  return equivalents;
}

std::complex<double> unique_structure_factor(const SpaceGroup& symmetry, const Equivalent& equivalent) {
  const FinalReflection& reflection = *equivalent.reflection;
  const SymmetryOperator& op = symmetry.operators()[equivalent.unique.operator_index];
  // Moves the calculated value from the measured index to the unique one: the operator's
  // translation shifts the phase, and a Friedel opposite reverses its sign.
  const std::complex<double> f =
      std::complex(reflection.a_calc, reflection.b_calc) * translation_phase(reflection.hkl, op);
  return equivalent.unique.friedel_opposite ? std::conj(f) : f;
}

MergedReflection mean_of(std::span<const Equivalent> equivalents, const Model& model) {
  double weighted_fo2 = 0;
  double weights = 0;
  double inverse_variance = 0;
  for (const Equivalent& equivalent : equivalents) {
    const FinalReflection& reflection = *equivalent.reflection;
    const double fo2 = reflection.fo2 / model.osf_squared;
    const double sigma = std::abs(reflection.sigma) / model.osf_squared;
    const double weight = merging_weight(fo2, 1 / sigma);
    // The share of Fc² that is left without dispersion and twinning, by which Fo² is reduced too.
    // With A = 3, B = 4 and Fc² = 50 it is 25/50, so an Fo² of 60 counts as 30.
    const double phased_share = (squared(reflection.a_calc) + squared(reflection.b_calc)) / reflection.fc2;
    weighted_fo2 += weight * fo2 * phased_share;
    weights += weight;
    inverse_variance += 1 / squared(sigma);
  }
  return {equivalents.back().unique.hkl, weighted_fo2 / weights, 1 / std::sqrt(inverse_variance),
          unique_structure_factor(model.symmetry, equivalents.back())};
}

}  // namespace

std::vector<MergedReflection> merge_for_fourier(const RefinedStructure& structure) {
  const std::vector<Equivalent> equivalents = sorted_equivalents(structure);
  std::vector<MergedReflection> merged;
  merged.reserve(equivalents.size());
  for (auto first = equivalents.begin(); first != equivalents.end();) {
    // The search starts at `first`, which matches itself, so no run is empty and the loop
    // advances.
    const auto end = std::find_if(first, equivalents.end(), [&](const Equivalent& equivalent) {
      return equivalent.unique.hkl != first->unique.hkl;
    });
    merged.push_back(mean_of({first, end}, structure.model));
    first = end;
  }
  return merged;
}

double merged_r1(const std::vector<MergedReflection>& merged) {
  double differences = 0;
  // Starts just above 0 so that an empty list gives 0 instead of 0/0.
  double amplitudes = 1e-6;
  for (const MergedReflection& reflection : merged) {
    differences += std::abs(reflection.fo() - reflection.fc());
    amplitudes += reflection.fo();
  }
  return differences / amplitudes;
}

}  // namespace korvan
