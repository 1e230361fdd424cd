#pragma once

#include <span>

#include "model/outcome.h"
#include "refine/reports/cycle_result.h"
#include "run/job.h"

namespace korvan {

/// The values and shifts of a full-matrix cycle, for the listing and the matrix file, and their mean and
/// maximum.
ShiftStatistics list_shifts_with_esds(Job& job, const CycleResult& cycle);

/// The shorter list of a conjugate-gradient cycle.
void list_shifts(TextFile& listing, const CycleResult& cycle);

using AtomValues = std::array<double, quantity::count>;

/// The atom that moved farthest, and the one whose U changed most, since they had these values.
void list_largest_changes(Job& job, const CycleResult& cycle, std::span<const AtomValues> old_values);

/// The X-H distances that AFIX lets refine.
void list_refined_xh_distances(TextFile& listing, const CycleResult& cycle);

}  // namespace korvan
