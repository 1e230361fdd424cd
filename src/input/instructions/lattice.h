#pragma once

#include <vector>

#include "model/symmetry.h"

namespace korvan {

/// |n| of LATT n. The rhombohedral lattice is in its obverse setting on hexagonal axes.
enum class Centring { p = 1, i, r, f, a, b, c };

struct Lattice {
  Centring centring = Centring::p;
  bool centrosymmetric = true;
};

/// The space group of LATT and `operators`, the first of which is the identity. They must make up a whole
/// group in which no operation comes twice.
SpaceGroup make_space_group(const Lattice& lattice, const std::vector<SymmetryOperator>& operators);

}  // namespace korvan
