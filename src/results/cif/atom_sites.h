#pragma once

#include "results/cif/cif_writer.h"
#include "results/refined_structure.h"

namespace korvan {

/// The loop of all atoms and the loop of the anisotropic displacement parameters.
void write_atom_sites(CifWriter& cif, const RefinedStructure& structure);

}  // namespace korvan
