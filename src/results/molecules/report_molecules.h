#pragma once

#include "model/model.h"
#include "model/settings.h"
#include "results/peaks/peak_search.h"
#include "run/job.h"

namespace korvan {

/// PLAN with a negative number: groups atoms and peaks into molecules, appends the peaks to the results file
/// and lists each molecule, with a drawing where it is large enough.
void report_molecules(Job& job, const Model& model, const Settings& settings, const PeakResults& found);

}  // namespace korvan
