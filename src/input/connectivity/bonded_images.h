#pragma once

#include <map>

#include "model/model.h"

namespace korvan {

/// The operator that each n of "$n" stands for.
using SymmetryCodeTable = std::map<int, SymmetryOperator>;

constexpr int symmetry_code_count = 30'000;

/// Adds to the equivalent atoms every symmetry image that is bonded to an atom of the table. Returns the
/// codes of all equivalent atoms: those that EQIV gave, and the lowest free ones for other operators.
SymmetryCodeTable add_bonded_images(Model& model);

}  // namespace korvan
