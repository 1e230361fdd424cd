/*
 * Copies tensor components and table neighbours out of an atom record.
 */
#include "model/atom.h"

namespace korvan {

// Relies on u11 to u12 being contiguous in quantity::Index and in Vector6's order.
Vector6 AtomRecord::u_aniso() const { return Vector6::Map(&current_values[quantity::u11]); }

std::vector<AtomIndex> AtomRecord::bonded_atoms() const {
  std::vector<AtomIndex> atoms;
  atoms.reserve(neighbours.size());
  for (const AtomRef neighbour : neighbours) {
    if (!neighbour.is_copy()) atoms.push_back(neighbour.index());
  }
  return atoms;
}

}  // namespace korvan
