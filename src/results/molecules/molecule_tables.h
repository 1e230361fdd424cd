#pragma once

#include "results/molecules/molecule.h"
#include "run/text_file.h"

namespace korvan {

/// Each of the molecule's own sites with the distances and angles to its neighbours.
void list_members(TextFile& listing, const Molecule& molecule, const BondLimits& limits);

/// The images to which the codes of the member table refer, with their operators.
void list_images(TextFile& listing, const Molecule& molecule);

}  // namespace korvan
