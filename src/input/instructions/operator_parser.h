#pragma once

#include "input/instructions/card.h"
#include "model/symmetry.h"

namespace korvan {

/// What an EQIV card defines.
struct Equivalence {
  NameWord symmetry_code;  ///< "$n"
  SymmetryOperator op;
};

/// The operator of a SYMM card, such as "-X, 1/2+Y, 0.5-Z". Translations come in 24ths.
SymmetryOperator parse_symm(const Card& card);

Equivalence parse_eqiv(const Card& card);

/// Refuses a rotation whose determinant is not 1 or -1 within `tolerance`.
void check_determinant(const SymmetryOperator& op, double tolerance);

}  // namespace korvan
