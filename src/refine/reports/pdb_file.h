#pragma once

#include <string>

#include "model/model.h"

namespace korvan {

/// The model in Protein Data Bank format. A negative `wpdb_code` includes the hydrogen atoms; ±2 adds the
/// anisotropic displacements, and ±3 leaves out the letters of the PARTs.
std::string pdb_file_text(const Model& model, int wpdb_code);

}  // namespace korvan
