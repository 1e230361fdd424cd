#pragma once

#include "results/refined_structure.h"
#include "run/job.h"

namespace korvan {

/// Reports on the refined model: the CIF, the displacements, the analysis of variance and the geometry.
void report_model(Job& job, const RefinedStructure& structure);

}  // namespace korvan
