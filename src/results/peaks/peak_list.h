#pragma once

#include <span>

#include "model/model.h"
#include "model/settings.h"
#include "results/peaks/extrema.h"
#include "run/job.h"

namespace korvan {

/// PLAN with a positive number: lists each peak beside its nearest atoms, then the short distances between
/// peaks. The results file gets all peaks or, when PLAN gives the distances for it, those that look like
/// water, which the coordinate file appends as residues after `largest_pdb_residue_number`.
void report_peak_list(Job& job, const Model& model, const Settings& settings, int largest_pdb_residue_number,
                      std::span<const Peak> peaks);

}  // namespace korvan
