#pragma once

#include <span>
#include <vector>

#include "model/model.h"
#include "model/reflections.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

struct TrialResult {
  double osf_squared = 1;
  std::vector<double> densities;  ///< Fo - Fc, in e/Å³, at the points that were asked for
};

/// A structure-factor pass before the refinement, for the overall scale and a few points of the difference
/// map. Hydrogen atoms that have no position yet are left out of it.
TrialResult trial_pass(const Job& job, const Model& model, const Settings& settings,
                       const ReflectionData& data, std::span<const Fractional> points);

}  // namespace korvan
