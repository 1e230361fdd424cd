#pragma once

#include "input/names/resolved_records.h"
#include "model/model.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Expands the resolved instructions, with the help of the connectivity, into the restraints, constraints and
/// geometry tables of the job, and lists the restraints.
RestraintList generate_restraints(Job& job, const Settings& settings, const Model& model,
                                  const ResolvedRecords& resolved);

}  // namespace korvan
