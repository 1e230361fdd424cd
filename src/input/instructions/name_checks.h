#pragma once

#include <map>
#include <vector>

#include "input/instructions/atom_selections.h"
#include "input/instructions/operator_parser.h"
#include "model/model.h"
#include "run/job.h"

namespace korvan {

/// Warns of the names on ANIS, CONN, HFIX and OMIT that no atom has.
void report_unknown_atoms(Job& job, const AtomSelections& selections, const Model& model);

/// The operator of each "$n". A later EQIV replaces an earlier one, which is said when their operators
/// differ.
std::map<int, SymmetryOperator> make_eqiv_table(Job& job, const std::vector<Equivalence>& equivalences);

/// Refuses two atoms of one name, residue and PART unless they are hydrogen atoms, and links those that
/// differ only in their PART into a ring.
void link_namesakes(Model& model);

}  // namespace korvan
