#pragma once

#include <string>

#include "model/model.h"

namespace korvan {

/// The coordinate file as a pass writes it, before the waters of the map are appended.
struct PdbFile {
  std::string text;
  int largest_residue_number = 0;  ///< that any atom of the file has, water included
};

/// The model in Protein Data Bank format. A negative `wpdb_code` includes the hydrogen atoms; ±2 adds the
/// anisotropic displacements, and ±3 leaves out the letters of the PARTs.
PdbFile pdb_file(const Model& model, int wpdb_code);

}  // namespace korvan
