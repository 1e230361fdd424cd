#pragma once

#include <algorithm>
#include <ranges>

#include "model/model.h"

namespace korvan {

/// The neighbours of an atom that are atoms of the table, not copies.
inline auto bonded_atoms(const Model& model, AtomIndex atom) {
  return model.atoms[atom].neighbours | std::views::filter([](AtomRef ref) { return !ref.is_copy(); }) |
         std::views::transform(&AtomRef::index);
}

inline bool is_neighbour(const Model& model, AtomIndex atom, AtomRef other) {
  return std::ranges::count(model.atoms[atom].neighbours, other) != 0;
}

/// Whether the PARTs of two atoms allow them to be present together.
inline bool can_coexist(const Model& model, AtomRef a, AtomRef b) {
  return compatible_parts(model.source(a).part, model.source(b).part);
}

}  // namespace korvan
