/*
 * Calculates the structure factors of the final model and gathers the sums that go with them. The
 * blocks of reflections are evaluated independently, each into its own BlockResult with its
 * reflections, sums and text lines. final_structure_factors() then merges the results in block
 * order. Whether a reflection is working, test or suppressed decides which sums it enters, but all
 * three kinds go into the list of reflections.
 */
#include "refine/pass/final_pass.h"

#include <string>

#include "refine/pass/thread_slots.h"
#include "refine/pass/twin_component_line.h"
#include "run/numbers.h"

namespace korvan {
namespace {

enum class Role { working, test, suppressed };

Role role_of(TwinGroup group, const ReflectionBlock& block) {
  // The group must be a view into the block's own reflections, as the place is found by pointer
  // difference. The block holds working, then test, then suppressed reflections: with
  // working_count 90 and unsuppressed_count 100, place 89 is working, 95 is test and 100 is
  // suppressed.
  const auto place = static_cast<std::size_t>(&group.back() - block.reflections.data());
  if (place < block.working_count) return Role::working;
  return place < block.unsuppressed_count ? Role::test : Role::suppressed;
}

struct BlockResult {
  FinalReflectionBlock block;
  FinalSums sums;
  std::string twin_component_lines;
};

class FinalPass {
 public:
  FinalPass(const Model& model, const Settings& settings, const ReflectionData& data)
      : model_(model), settings_(settings), data_(data), intensities_(model, settings.weights, data) {}

  BlockResult evaluate(ReflectionRun& run, const ReflectionBlock& block) const {
    BlockResult result;
    const std::vector<TwinGroup> all_groups = twin_groups(block.reflections);
    result.block.reflections.reserve(all_groups.size());
    for (const std::span<const TwinGroup> groups : cut_into_runs(all_groups)) {
      run.evaluate(groups);
      // The index i counts within the run just evaluated, not within the block, so results must be
      // read before the next run replaces them.
      for (std::size_t i = 0; i < groups.size(); ++i)
        add_group(result, run, i, groups[i], role_of(groups[i], block));
    }
    return result;
  }

 private:
  void add_group(BlockResult& result, const ReflectionRun& run, std::size_t i, TwinGroup group,
                 Role role) const {
    const ReflectionRecord& measured = group.back();
    const Intensity intensity = intensities_.intensity(run, i, group);
    const StructureFactor f = run.structure_factor(i, group.size() - 1);
    // Half the sum of F(h) and the conjugate of F(-h) cancels the contribution of f'' and keeps
    // that of f0 and f'. The HOPE factor applies to intensities, so an amplitude takes its square
    // root, while the solvent factor applies to amplitudes directly.
    const std::complex<double> calculated = std::sqrt(intensity.hope_factor) * intensity.solvent_factor *
                                            0.5 * (f.of_reflection + std::conj(f.of_opposite));
    result.block.reflections.push_back({measured.hkl, intensity.fo2, intensity.sigma, measured.s_squared,
                                        calculated.real(), calculated.imag(), intensity.fc2});
    add_to_sums(result.sums, intensity, role);
    result.sums.largest_s_squared = std::max(result.sums.largest_s_squared, measured.s_squared);

    if (role == Role::working) {
      ++result.block.working_count;
      // Adds to the 2 × 2 normal equations of a weighted fit of fo2 by k (fc2 + x · difference),
      // linear in k and kx. The Flack parameter x is then the second unknown divided by the first.
      // Sums of this kind can be added over blocks before solving.
      const Eigen::Vector2d row(intensity.fc2, friedel_difference(run, i, group, intensity));
      result.sums.flack_matrix += intensity.weight * row * row.transpose();
      result.sums.flack_vector += intensity.weight * intensity.fo2 * row;
    }
    if (settings_.list_code == 7 && data_.twinning != Twinning::none) {
      result.twin_component_lines += component_line(run, i, group, intensity);
    }
  }

  void add_to_sums(FinalSums& sums, const Intensity& intensity, Role role) const {
    // Brings Fo to the scale of Fc, with negative intensities counted as zero. With fo2 = 400,
    // osf_squared = 4 and fc2 = 81, Fo is 10, Fc is 9 and the difference is 1.
    const double fo = std::sqrt(std::max(intensity.fo2 / model_.osf_squared, 0.0));
    const AmplitudeSums amplitudes = {1, std::abs(fo - std::sqrt(std::max(intensity.fc2, 0.0))), fo};
    const bool strong = intensity.fo2 >= 2 * intensity.sigma;
    sums.largest_fc2 = std::max(sums.largest_fc2, intensity.fc2);
    // Test reflections stay out of the other sums, apart from the largest fc2. Suppressed ones
    // count among all data but not among the strong.
    if (role == Role::test) {
      sums.test_amplitudes += amplitudes;
      if (strong) sums.strong_test_amplitudes += amplitudes;
      return;
    }
    sums.all.add(intensity);
    sums.all_amplitudes += amplitudes;
    if (strong && role == Role::working) {
      sums.strong.add(intensity);
      sums.strong_amplitudes += amplitudes;
    }
  }

  double friedel_difference(const ReflectionRun& run, std::size_t i, TwinGroup group,
                            const Intensity& intensity) const {
    double difference = 0;
    for (std::size_t member = 0; member < group.size(); ++member) {
      const StructureFactor f = run.structure_factor(i, member);
      // The opposite minus the reflection itself, weighted by twin fraction, so a positive
      // coefficient in the fit means a share of the inverted structure.
      difference += intensities_.component_fraction(group[member]) *
                    (std::norm(f.of_opposite) - std::norm(f.of_reflection));
    }
    return intensity.hope_factor * squared(intensity.solvent_factor) * difference;
  }

  std::string component_line(const ReflectionRun& run, std::size_t i, TwinGroup group,
                             const Intensity& intensity) const {
    constexpr int most_components = 18;
    constexpr double absent = -1;
    const int count = data_.twinning == Twinning::multiplicities
                          ? most_components
                          : std::min(data_.component_count, most_components);
    const double multiplier = settings_.list_multiplier;
    // One factor for the whole group carries the corrections over to its components: a twinned_sum
    // of 200 and an fc2 of 180 scale each by 0.9. The floor avoids division by zero.
    const double corrections = intensity.fc2 / std::max(intensity.twinned_sum, 1e-8);

    std::vector<double> components(static_cast<std::size_t>(count), absent);
    for (std::size_t member = 0; member < group.size(); ++member) {
      // Batch numbers count from 1. Components beyond the last column are left out, and columns
      // without a member keep the value of absent.
      if (group[member].batch > count) continue;
      components[static_cast<std::size_t>(group[member].batch - 1)] =
          multiplier * corrections * intensities_.component_fraction(group[member]) *
          std::norm(run.structure_factor(i, member).of_reflection);
    }
    const double scale = multiplier / model_.osf_squared;
    return twin_component_line(group.back().hkl, scale * intensity.fo2, scale * intensity.sigma, components);
  }

  const Model& model_;
  const Settings& settings_;
  const ReflectionData& data_;
  IntensityModel intensities_;
};

}  // namespace

AmplitudeSums& AmplitudeSums::operator+=(const AmplitudeSums& other) {
  count += other.count;
  differences += other.differences;
  observed += other.observed;
  return *this;
}

FinalSums& FinalSums::operator+=(const FinalSums& other) {
  all += other.all;
  strong += other.strong;
  all_amplitudes += other.all_amplitudes;
  strong_amplitudes += other.strong_amplitudes;
  test_amplitudes += other.test_amplitudes;
  strong_test_amplitudes += other.strong_test_amplitudes;
  // Maxima are compared where the other fields are added. A new field must be merged here as well,
  // or what the blocks gathered in it is lost.
  largest_fc2 = std::max(largest_fc2, other.largest_fc2);
  largest_s_squared = std::max(largest_s_squared, other.largest_s_squared);
  flack_matrix += other.flack_matrix;
  flack_vector += other.flack_vector;
  return *this;
}

FinalStructureFactors final_structure_factors(Job& job, const Model& model, const Settings& settings,
                                              const ReflectionData& data) {
  job.time_profile.switch_to(Stage::structure_factors);
  const FinalPass pass(model, settings, data);
  // Sized before the loop so that each block writes to its own element, whatever the order in
  // which blocks finish. Merging afterwards in block order keeps the lines of the file and the
  // rounding of the sums reproducible.
  std::vector<BlockResult> results(data.blocks.size());
  for_each_block(job, model, scattering_model(model, scattering_atoms(model)), data,
                 [&](ReflectionRun& run, std::size_t block) {
                   results[block] = pass.evaluate(run, data.blocks[block]);
                 });

  FinalStructureFactors factors;
  for (BlockResult& result : results) {
    factors.blocks.push_back(std::move(result.block));
    factors.sums += result.sums;
    job.fcf.write(result.twin_component_lines);
  }
  return factors;
}

}  // namespace korvan
