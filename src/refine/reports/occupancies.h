#pragma once

#include "model/model.h"
#include "run/job.h"

namespace korvan {

/// Warns of each atom whose sof code gives it a negative occupancy: the results file would not be read.
void warn_of_negative_occupancies(Job& job, const Model& model);

}  // namespace korvan
