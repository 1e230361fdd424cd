#pragma once

#include <optional>

#include "model/outcome.h"
#include "refine/pass/final_pass.h"
#include "run/job.h"

namespace korvan {

/// The Flack parameter from the Friedel differences of the final pass, all other parameters being held. None
/// where the fit has no solution, as where no element has an f″ (MERG 4 sets them all to 0).
std::optional<FlackParameter> estimate_flack_parameter(const FinalSums& sums, double restrained_goof);

/// The estimate, and what to do about it.
void report_flack_parameter(Job& job, const std::optional<FlackParameter>& estimate);

}  // namespace korvan
