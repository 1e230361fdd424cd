#pragma once

#include "model/geometry_tables.h"
#include "model/model.h"
#include "results/cif/cif_writer.h"

namespace korvan {

/// The loops of bonds, angles, torsion angles and specified hydrogen bonds, from the shown_geometry().
void write_geometry_loops(CifWriter& cif, const Model& model, const GeometryTables& geometry);

}  // namespace korvan
