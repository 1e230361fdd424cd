#pragma once

#include "input/instructions.h"
#include "model/reflections.h"
#include "model/restraint_list.h"
#include "run/job.h"

namespace korvan {

/// Reads the reflections, from the job's .hkl file or from what follows a negative HKLF, and reduces and
/// merges them as MERG asks. The model gets its batch scales and HOPE coefficients, and `restraints` the
/// restraint that goes with HOPE.
ReflectionData read_reflections(Job& job, Instructions& instructions, RestraintList& restraints);

}  // namespace korvan
