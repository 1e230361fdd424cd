#pragma once

#include "refine/reports/cycle_result.h"
#include "run/job.h"

namespace korvan {

/// The largest correlations of a full-matrix cycle for the listing, and all of them for the matrix file.
void list_correlations(Job& job, const CycleResult& cycle);

}  // namespace korvan
