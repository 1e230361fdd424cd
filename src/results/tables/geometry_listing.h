#pragma once

#include "model/geometry_tables.h"
#include "model/model.h"
#include "run/job.h"

namespace korvan {

/// Lists the tables of BOND, CONF, RTAB and HTAB with named atoms, from the shown_geometry().
void list_geometry(Job& job, const Model& model, const GeometryTables& geometry);

}  // namespace korvan
