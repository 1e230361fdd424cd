#pragma once

#include "input/instruction_store.h"
#include "input/names/resolved_records.h"
#include "model/model.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Finds the atoms that the restraints, constraints and geometry tables name, and warns of names that have
/// none. The symmetry copies that are named become the first equivalent atoms of the model.
ResolvedRecords resolve_names(Job& job, const Settings& settings, const InstructionStore& store,
                              Model& model);

}  // namespace korvan
