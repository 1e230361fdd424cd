#pragma once

#include "results/refined_structure.h"
#include "run/job.h"

namespace korvan {

/// The last phase: the structure-factor file, the CIF's completeness and residual density, and the map with
/// its peaks.
void report_maps(Job& job, const RefinedStructure& structure);

}  // namespace korvan
