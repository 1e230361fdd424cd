#pragma once

#include "results/molecules/molecule.h"
#include "run/text_file.h"

namespace korvan {

/// Prints the labels on a new page, projected onto the plane of the molecule's two longest extents, and sets
/// the depths of its members. Returns false, having done nothing, for a molecule that spans no plane.
bool draw_molecule(TextFile& listing, Molecule& molecule);

}  // namespace korvan
