/*
 * Calculates structure factors once for the data and collects two things: least-squares sums for
 * the overall scale, and Fourier sums at the requested points. trial_pass hands each run of twin
 * groups to add_run, which adds to the sums of its block and leaves the points to add_to_map. The
 * observed and calculated maps stay apart until the blocks are joined, because the scale that
 * relates them is not known earlier.
 */
#include "refine/setup/trial_pass.h"

#include <algorithm>

#include "refine/pass/intensity.h"
#include "refine/pass/thread_slots.h"
#include "run/numbers.h"

namespace korvan {
namespace {

struct TrialSums {
  double observed_calculated = 0;  ///< Σ w·Fo²·Fc²
  double calculated_calculated = 0;
  std::vector<double> observed_map;  ///< at each point, on the scale of the data
  std::vector<double> calculated_map;
};

/// Both have the phase of Fc, and a weight that takes out weak reflections.
struct MapCoefficients {
  std::complex<double> observed;
  std::complex<double> calculated;
};

void add_to_map(std::span<double> map, std::span<const Fractional> points, ReflectionRun& run,
                std::span<const TwinGroup> groups, std::span<const MapCoefficients> coefficients,
                std::complex<double> MapCoefficients::*which) {
  // The map coefficients are loaded as gradients of the last reflection of each group, so that
  // fourier_sum can run over the bundles of this run.
  for (std::size_t i = 0; i < groups.size(); ++i)
    run.set_gradient(i, groups[i].size() - 1, coefficients[i].*which);
  for (std::size_t p = 0; p < points.size(); ++p)
    map[p] += fourier_sum(run.bundles(), kernel_position(points[p]));
}

void add_run(TrialSums& sums, ReflectionRun& run, std::span<const TwinGroup> groups,
             const IntensityModel& intensities, double weight_a, std::span<const Fractional> points) {
  run.evaluate(groups);
  std::vector<MapCoefficients> coefficients;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const ReflectionRecord& measured = groups[i].back();
    const Intensity intensity = intensities.intensity(run, i, groups[i]);
    // A negative measured intensity counts as zero; the square root below needs that.
    const double fo2 = std::max(intensity.fo2, 0.0);
    const double weight = 1 / (squared(measured.sigma) + squared(weight_a * intensity.fc2));
    sums.observed_calculated += weight * fo2 * intensity.fc2;
    sums.calculated_calculated += weight * squared(intensity.fc2);
    if (points.empty()) continue;

    // The weight is 0.5 at Fo² = 2σ and 0.9 at 6σ, with σ divided by the batch scale.
    const double map_weight =
        squared(fo2) / (squared(fo2) + 4 * squared(measured.sigma / intensities.batch_scale(measured)));
    const std::complex<double> calculated = map_weight * std::sqrt(intensity.hope_factor) *
                                            run.structure_factor(i, groups[i].size() - 1).of_reflection;
    // The root brings the calculated value to the size of the observed one: Fo² = 400 and Fc² =
    // 100 give a factor of 2. The 1e-8 avoids a division by zero.
    coefficients.push_back({std::sqrt(fo2 / (std::abs(intensity.fc2) + 1e-8)) * calculated, calculated});
  }
  if (points.empty()) return;
  add_to_map(sums.observed_map, points, run, groups, coefficients, &MapCoefficients::observed);
  add_to_map(sums.calculated_map, points, run, groups, coefficients, &MapCoefficients::calculated);
}

}  // namespace

TrialResult trial_pass(const Job& job, const Model& model, const Settings& settings,
                       const ReflectionData& data, std::span<const Fractional> points) {
  std::vector<AtomIndex> atoms = scattering_atoms(model);
  std::erase_if(atoms, [&model](AtomIndex i) {
    return model.atoms[i].afix_code.places_hydrogen() && at_origin(model.atoms[i].position());
  });

  const IntensityModel intensities(model, settings.weights, data);
  const std::vector<double> empty_map(points.size());
  // One set of sums per block, so that no two blocks write to the same one, whatever the order
  // they run in.
  std::vector<TrialSums> block_sums(data.blocks.size(),
                                    {.observed_map = empty_map, .calculated_map = empty_map});
  for_each_block(job, model, scattering_model(model, atoms), data,
                 [&](ReflectionRun& run, std::size_t block) {
                   const std::vector<TwinGroup> all_groups = twin_groups(data.blocks[block].reflections);
                   for (const std::span<const TwinGroup> groups : cut_into_runs(all_groups)) {
                     add_run(block_sums[block], run, groups, intensities, settings.weights.a, points);
                   }
                 });

  double observed_calculated = 0;
  double calculated_calculated = 0;
  for (const TrialSums& sums : block_sums) {
    observed_calculated += sums.observed_calculated;
    calculated_calculated += sums.calculated_calculated;
  }
  // This k minimises Σ w·(Fo² - k·Fc²)²: Fc² of 100 and 200 against Fo² of 400 and 800 give 4.
  // Without reflections the lower bound makes the result 0.
  TrialResult result = {observed_calculated / std::max(calculated_calculated, 1e-8), empty_map};
  // The maps are sums of amplitudes, so they take the root: 2 for a k of 4.
  const double scale = std::max(std::sqrt(result.osf_squared), 1e-8);
  for (const TrialSums& sums : block_sums) {
    for (std::size_t p = 0; p < points.size(); ++p) {
      // The factor 2 / V counts the Friedel mate of each reflection as well.
      result.densities[p] +=
          2 * (sums.observed_map[p] / scale - sums.calculated_map[p]) / model.cell.volume();
    }
  }
  return result;
}

}  // namespace korvan
