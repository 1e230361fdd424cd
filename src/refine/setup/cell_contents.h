#pragma once

#include "model/model.h"
#include "model/settings.h"
#include "run/job.h"

namespace korvan {

/// Compares what the atom list puts into the cell with what UNIT says is there.
void check_cell_contents(Job& job, const Model& model, const Settings& settings);

}  // namespace korvan
