#pragma once

#include <string_view>

#include "results/cif/cif_writer.h"
#include "results/refined_structure.h"

namespace korvan {

/// Begins the CIF with the items that describe the crystal, the experiment, the data and the refinement.
void write_cif_items(CifWriter& cif, std::string_view job_name, const RefinedStructure& structure);

}  // namespace korvan
