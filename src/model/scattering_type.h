#pragma once

#include <array>
#include <vector>

#include "run/name_word.h"

namespace korvan {

/// The anomalous parts f' and f'' of a scattering factor.
struct Dispersion {
  double real = 0;
  double imaginary = 0;
};

/// The Cromer–Mann form: Σ a·exp(-b·s²) + c, with s = sin θ/λ.
struct FormFactor {
  std::array<double, 4> a{};
  std::array<double, 4> b{};
  double c = 0;

  double at(double s_squared) const;
};

struct LaueTableRow {
  double wavelength = 0;
  Dispersion dispersion;
};

/// One entry of SFAC.
struct ScatteringType {
  NameWord name;
  FormFactor form_factor;
  Dispersion dispersion;
  double covalent_radius = 0;
  double unit_count = 0;                 ///< atoms in the cell according to UNIT
  std::vector<LaueTableRow> laue_table;  ///< by ascending wavelength; empty without LAUE

  /// Interpolated in the LAUE table where that covers the wavelength.
  Dispersion dispersion_at(double wavelength) const;
};

}  // namespace korvan
