#pragma once

#include <vector>

#include "input/names/resolved_records.h"
#include "input/restraints/restraint_summary.h"
#include "model/model.h"
#include "run/job.h"

namespace korvan {

/// A restraint for each PART in which a CHIV atom has three neighbours. Warns of atoms that cannot have one.
std::vector<ChiralRestraint> generate_chiv(Job& job, const Model& model,
                                           const std::vector<ChivRecord>& records, RestraintSummary& summary);

}  // namespace korvan
