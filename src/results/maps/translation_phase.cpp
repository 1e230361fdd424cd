#include "results/maps/translation_phase.h"

#include <array>

#include "run/numbers.h"

namespace korvan {

std::complex<double> translation_phase(const Miller& hkl, const SymmetryOperator& op) {
  constexpr int parts = 24;  // every translation of a space group is a whole number of 24ths
  static const auto phases = [] {
    std::array<std::complex<double>, parts> table;
    for (int i = 0; i < parts; ++i) table[i] = std::polar(1.0, -two_pi * i / parts);
    return table;
  }();
  return phases[modulo(rounded(parts * hkl.as_vector().dot(op.translation)), parts)];
}

}  // namespace korvan
