#pragma once

#include "results/maps/fourier_sum.h"
#include "results/peaks/peak_search.h"
#include "results/refined_structure.h"
#include "run/job.h"

namespace korvan {

/// The extremes, the mean and the rms deviation of a map, for the listing, the results file and the CIF.
void write_map_summary(Job& job, const RefinedStructure& structure, MapKind kind, const DensityMap& map,
                       const PeakResults& found);

}  // namespace korvan
