/*
 * Evaluates a form factor as a sum of Gaussians and picks the dispersion for a wavelength, from
 * the LAUE table within its range and otherwise from the type's own value.
 */
#include "model/scattering_type.h"

#include <algorithm>
#include <cmath>

namespace korvan {

double FormFactor::at(double s_squared) const {
  double f = c;
  for (std::size_t i = 0; i < a.size(); ++i) f += a[i] * std::exp(-b[i] * s_squared);
  return f;
}

Dispersion ScatteringType::dispersion_at(double wavelength) const {
  constexpr double margin = 1e-4;
  if (laue_table.empty() || wavelength + margin < laue_table.front().wavelength ||
      wavelength - margin > laue_table.back().wavelength) {
    return dispersion;
  }
  if (laue_table.size() == 1) return laue_table.front().dispersion;

  // Leaving the end rows out of the search guarantees a row on either side: with rows at 0.5, 0.7
  // and 0.9, a wavelength of 0.6 gives t = 0.5.
  const auto above = std::ranges::lower_bound(laue_table.begin() + 1, laue_table.end() - 1, wavelength, {},
                                              &LaueTableRow::wavelength);
  const auto below = above - 1;
  const double t = (wavelength - below->wavelength) / (above->wavelength - below->wavelength);
  return {std::lerp(below->dispersion.real, above->dispersion.real, t),
          std::lerp(below->dispersion.imaginary, above->dispersion.imaginary, t)};
}

}  // namespace korvan
