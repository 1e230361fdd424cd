#pragma once

#include "input/instructions/atom_selections.h"
#include "input/instructions/card.h"
#include "model/model.h"

namespace korvan {

void check_hfix(const Card& card, const Model& model);

/// The hydrogen atoms that an HFIX card gives to `parent`, still at the origin. Their names are new to the
/// residue as far as `known` and the supply of suffixes allow.
std::vector<AtomRecord> hydrogen_atoms(const Card& card, const AtomRecord& parent, const Model& model,
                                       const AtomSelections& known);

}  // namespace korvan
