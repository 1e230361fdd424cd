#pragma once

// Which atoms can be bonded, and how far apart they may be.

#include <algorithm>

#include "model/model.h"

namespace korvan {

/// Added to each covalent radius, in Å.
constexpr double bond_tolerance = 0.25;

/// Atoms that are nearer than this, in Å, share a site.
constexpr double shortest_bond = 0.5;

inline double longest_bond(const AtomRecord& a, const AtomRecord& b) {
  return a.covalent_radius + b.covalent_radius + 2 * bond_tolerance;
}

/// Hydrogen atoms are not in the connectivity, nor are atoms with CONN 0.
inline bool can_have_bonds(const Model& model, const AtomRecord& atom) {
  return !model.is_hydrogen(atom) && atom.max_bonds != 0;
}

/// No bond of the model is longer than this.
inline double longest_bond(const Model& model) {
  double longest = shortest_bond;
  for (const AtomRecord& atom : model.atoms) {
    if (can_have_bonds(model, atom)) longest = std::max(longest, longest_bond(atom, atom));
  }
  return longest;
}

inline bool is_bond_length(const AtomRecord& a, const AtomRecord& b, double distance) {
  return distance >= shortest_bond && distance <= longest_bond(a, b);
}

/// A negative PART marks a disorder about a symmetry element: its atoms never meet their own copies.
inline bool compatible_across_symmetry(const AtomRecord& a, const AtomRecord& b) {
  return a.part == 0 || b.part == 0 || (a.part == b.part && a.part > 0);
}

}  // namespace korvan
