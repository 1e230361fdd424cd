#pragma once

// The restraints on coordinates: DFIX and DANG, SAME and SADI, FLAT, CHIV.

#include "model/restraint_list.h"
#include "refine/restraints/term_collector.h"

namespace korvan {

void add_terms(TermCollector& terms, const DistanceRestraint& restraint);
void add_terms(TermCollector& terms, const EqualDistanceRestraint& restraint);
void add_terms(TermCollector& terms, const FlatRestraint& restraint);
void add_terms(TermCollector& terms, const ChiralRestraint& restraint);

}  // namespace korvan
