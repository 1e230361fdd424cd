#pragma once

#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// The mean-square displacements of an atom along the axes of its ellipsoid, in Å².
struct PrincipalDisplacements {
  double largest = 0;
  double middle = 0;
  double smallest = 0;
  Cartesian long_axis;  ///< the unit vector along which the displacement is largest
};

PrincipalDisplacements principal_displacements(const UnitCell& cell, const AtomRecord& atom);

/// Lists the atoms that are not positive definite or that may be split, and the others as `detail` asks.
void list_principal_displacements(TextFile& listing, const Model& model, int detail);

}  // namespace korvan
