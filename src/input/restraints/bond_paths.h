#pragma once

#include <algorithm>

#include "model/model.h"

namespace korvan {

inline bool is_neighbour(const Model& model, AtomIndex atom, AtomRef other) {
  return std::ranges::count(model.atoms[atom].neighbours, other) != 0;
}

/// Whether the PARTs of two atoms allow them to be present together.
inline bool can_coexist(const Model& model, AtomRef a, AtomRef b) {
  return compatible_parts(model.source(a).part, model.source(b).part);
}

}  // namespace korvan
