#pragma once

#include <complex>

#include "model/miller.h"
#include "model/symmetry.h"

namespace korvan {

/// exp(-2πi hkl·t) for the translation t of `op`: the structure factor of hkl·R is that of hkl times this.
std::complex<double> translation_phase(const Miller& hkl, const SymmetryOperator& op);

}  // namespace korvan
