/*
 * Tries every symmetry image of the position against every atom; the search starts from an
 * infinite limit, so a model without atoms gives a result without a site.
 */
#include "results/peaks/nearest_site.h"

#include <limits>

namespace korvan {

NearestSite nearest_atom(const Model& model, const Fractional& position) {
  NearestSite nearest = {std::numeric_limits<double>::infinity()};
  for (const SymmetryOperator& op : model.symmetry.operations()) {
    const Fractional image = op(position);
    for (AtomIndex atom = 0; atom < model.atoms.size(); ++atom) {
      nearest.offer(atom, model.cell.squared_lattice_distance(image - model.atoms[atom].position()));
    }
  }
  return nearest;
}

}  // namespace korvan
