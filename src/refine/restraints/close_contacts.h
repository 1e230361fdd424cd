#pragma once

#include <vector>

#include "model/model.h"

namespace korvan {

/// An image of an atom that is nearer to another atom than two atoms without a bond can be.
struct CloseContact {
  AtomIndex partner = 0;  ///< not later in the table than `atom`
  AtomIndex atom = 0;
  SymmetryOperator op;           ///< takes `atom` to its image beside `partner`
  bool across_symmetry = false;  ///< the image is not the atom itself or a lattice translate of it
  double least_distance = 0;
};

/// The contacts between C, N, O and S atoms and between hydrogen atoms, by atom, image and partner.
/// Atoms that are bonded to each other or to a common atom are spared; across symmetry only on request.
std::vector<CloseContact> find_close_contacts(const Model& model, bool spare_bonded_images);

}  // namespace korvan
