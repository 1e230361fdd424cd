/*
 * Prepares the model in steps that build on each other: constraints, rotating groups, then one
 * trial pass over the data that serves both an unknown scale and the search for hydrogen
 * positions. The pass is skipped when the scale is known and the search has no candidate points.
 * The cell contents are compared last.
 */
#include "refine/setup/set_up.h"

#include "model/word_count.h"
#include "refine/hydrogen/density_search.h"
#include "refine/hydrogen/idealize.h"
#include "refine/setup/cell_contents.h"
#include "refine/setup/constraints.h"
#include "refine/setup/trial_pass.h"
#include "run/fatal_error.h"

namespace korvan {

void set_up_model(Job& job, Model& model, const Settings& settings, const RestraintList& restraints,
                  const ReflectionData& data) {
  job.time_profile.switch_to(Stage::set_up_constraints);
  set_up_constraints(job.listing, model);
  start_rotating_groups(model, settings.temperature);
  if (settings.detail() >= 1 && !hydrogen_groups(model).empty())
    list_default_xh_distances(job.listing, settings.temperature);

  job.time_profile.switch_to(Stage::scale_and_hydrogen_search);
  const DensitySearch search(model, restraints, settings.temperature);
  const bool scale_unknown = model.scale_unknown;
  if (scale_unknown || !search.candidate_points().empty()) {
    if (words::of_scale_runs(model.scattering_types.size(), settings.twin.has_value()) > words::array_b)
      throw FatalError("ARRAY B TOO SMALL FOR THIS PROBLEM");
    const TrialResult trial = trial_pass(job, model, settings, data, search.candidate_points());
    // Zero, infinite and NaN results are refused, and the scale then stays marked as unknown. If
    // no Fo² is positive, for instance, the trial gives 0.
    if (scale_unknown && std::isnormal(trial.osf_squared)) {
      model.osf_squared = trial.osf_squared;
      model.scale_unknown = false;
    }
    search.place_groups(job.listing, model, settings, trial.densities);
  }
  check_cell_contents(job, model, settings);
}

}  // namespace korvan
