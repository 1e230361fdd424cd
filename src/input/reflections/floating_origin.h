#pragma once

#include "model/model.h"

namespace korvan {

/// Projects onto the directions in which neither the symmetry nor a fixed coordinate holds the origin. Zero
/// when there are none.
Matrix3 polar_projector(const Model& model);

}  // namespace korvan
