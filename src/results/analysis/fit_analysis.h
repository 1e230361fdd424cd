#pragma once

#include "results/refined_structure.h"
#include "run/job.h"

namespace korvan {

/// Judges how the model fits the data: Sigma-A, the analysis of variance, the recommended weights (which also
/// go to the results file, after its END) and the most disagreeable reflections.
void analyse_fit(Job& job, const RefinedStructure& structure);

}  // namespace korvan
