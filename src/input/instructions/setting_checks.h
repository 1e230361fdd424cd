#pragma once

#include "model/model.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Checks the settings against each other, and fills in those that ACTA and FMAP imply.
void reconcile_settings(Job& job, const Model& model, Settings& settings);

}  // namespace korvan
