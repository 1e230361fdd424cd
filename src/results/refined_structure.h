#pragma once

#include "model/model.h"
#include "model/outcome.h"
#include "model/reflections.h"
#include "model/restraint_list.h"
#include "model/settings.h"

namespace korvan {

/// Everything that the results are drawn from, as it stands after the final pass.
struct RefinedStructure {
  const Model& model;
  const Settings& settings;
  const RestraintList& restraints;
  const ReflectionData& data;
  const Outcome& outcome;
};

}  // namespace korvan
