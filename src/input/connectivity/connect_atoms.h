#pragma once

#include "input/names/resolved_records.h"
#include "model/model.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Finds and lists the bonds of every atom, with an equivalent atom for each bond across symmetry, and builds
/// the residue table.
void connect_atoms(Job& job, const Settings& settings, const ResolvedRecords& resolved, Model& model);

}  // namespace korvan
