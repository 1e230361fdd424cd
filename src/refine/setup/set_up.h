#pragma once

#include "model/model.h"
#include "model/reflections.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Turns the model as read into the one that the first cycle refines: special positions, first positions for
/// methyl and hydroxy groups, and the overall scale if none was given.
void set_up_model(Job& job, Model& model, const Settings& settings, const RestraintList& restraints,
                  const ReflectionData& data);

}  // namespace korvan
