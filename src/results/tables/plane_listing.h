#pragma once

#include <span>

#include "model/geometry_tables.h"
#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// Lists the planes of MPLA, each with its angle to the one before and the deviations of its atoms.
void list_planes(TextFile& listing, const Model& model, std::span<const MplaRecord> planes);

}  // namespace korvan
