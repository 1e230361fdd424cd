#pragma once

#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// Gives new methyl and hydroxy groups that are not sought in the density their first positions: eclipsed.
void start_rotating_groups(Model& model, double temperature);

/// Moves every hydrogen group to its ideal position on its pivot. The table of what was done goes to
/// `listing`, if there is one.
void place_hydrogen_atoms(Model& model, double temperature, int cycle_counter, TextFile* listing);

}  // namespace korvan
