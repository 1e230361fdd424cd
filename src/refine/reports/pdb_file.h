#pragma once

#include <string>

#include "model/model.h"
#include "run/job.h"

namespace korvan {

/// The coordinate file as a pass writes it, before the waters of the map are appended.
struct PdbFile {
  std::string text;
  int largest_residue_number = 0;  ///< that any atom of the file has, water included
  /// Atoms whose coordinates or B have no room in their columns, which then hold asterisks: the format has
  /// no wider field.
  std::size_t overflowing_atoms = 0;
  std::string first_overflowing_atom;  ///< its label
};

/// The model in Protein Data Bank format. A negative `wpdb_code` includes the hydrogen atoms; ±2 adds the
/// anisotropic displacements, and ±3 leaves out the letters of the PARTs.
PdbFile pdb_file(const Model& model, int wpdb_code);

/// Names the first atom that overflows its columns, and how many do, in the listing and on the console.
void warn_of_overflowing_atoms(Job& job, const PdbFile& pdb);

}  // namespace korvan
