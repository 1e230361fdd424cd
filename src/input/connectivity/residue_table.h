#pragma once

#include "model/model.h"

namespace korvan {

/// Gives the main chain and the rest of every residue a record each, and their atoms a `residue_slot`.
/// Hydrogen atoms and omitted atoms are left out.
void build_residue_table(Model& model);

}  // namespace korvan
