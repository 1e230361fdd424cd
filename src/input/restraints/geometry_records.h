#pragma once

#include "input/names/resolved_records.h"
#include "model/model.h"
#include "model/settings.h"

namespace korvan {

/// The records of all geometry tables, with room for their values: the bonds and torsion angles that follow
/// from the connectivity, what the instructions name, and a plane for each FLAT.
GeometryTables geometry_records(const Settings& settings, const Model& model,
                                const ResolvedRecords& resolved);

}  // namespace korvan
