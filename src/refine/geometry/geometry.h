#pragma once

#include "model/geometry_tables.h"
#include "model/model.h"
#include "refine/covariance.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// Fills in the values of all tables from the present coordinates. With a `covariance` it also works out
/// their esds; an esd that is already there is only ever raised.
void measure_geometry(GeometryTables& tables, const Model& model, const ParameterList& parameters,
                      const Covariance* covariance);

}  // namespace korvan
