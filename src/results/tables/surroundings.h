#pragma once

#include <vector>

#include "model/model.h"
#include "model/site_grid.h"

namespace korvan {

/// A symmetry image of an atom, near the centre of a search.
struct NearbyImage {
  AtomIndex atom = 0;
  std::size_t operation = 0;  ///< in SpaceGroup::operations(), apart from whole cell translations
  Fractional position;
  double distance = 0;
};

/// Finds the images of a set of atoms that lie within their covalent radius and a margin of a point.
class Surroundings {
 public:
  Surroundings(const Model& model, std::vector<AtomIndex> atoms, double margin);

  /// The images around `centre`, nearest first, that can be present together with the atom `viewer` and are
  /// not its own. Images that coincide count once, and those nearer than `least_distance` not at all.
  std::vector<NearbyImage> around(const Fractional& centre, AtomIndex viewer,
                                  double least_distance = 0) const;

 private:
  const Model& model_;
  std::vector<AtomIndex> atoms_;
  double margin_;
  std::vector<Fractional> sites_;  ///< atom by atom, under every operation
  SiteGrid grid_;
};

}  // namespace korvan
