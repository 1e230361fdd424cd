#pragma once

// The restraints on displacement parameters.

#include "model/restraint_list.h"
#include "refine/restraints/term_collector.h"

namespace korvan {

/// DELU: two atoms move equally far along the line that joins them.
void add_rigid_bond_term(TermCollector& terms, const DisplacementPair& pair);

/// SIMU: two atoms have the same tensor.
void add_similarity_terms(TermCollector& terms, const DisplacementPair& pair);

/// ISOR: each atom moves alike in all directions.
void add_isotropy_terms(TermCollector& terms, const IsotropyRestraint& restraint);

}  // namespace korvan
