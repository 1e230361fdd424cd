#pragma once

#include <span>

#include "model/outcome.h"
#include "refine/covariance.h"
#include "refine/parameters/constraint_terms.h"

namespace korvan {

/// Whether an atom is hydrogen and placed so firmly that its coordinates get no esds.
bool lacks_coordinate_esds(const Model& model, const AtomRecord& atom);

/// Stores the esds of what this cycle refined. What BLOC held keeps the esd of an earlier cycle.
void update_esd_records(std::span<EsdRecord> esds, const Model& model, const ParameterList& parameters,
                        const Covariance& covariance);

}  // namespace korvan
