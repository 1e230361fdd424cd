#pragma once

#include <cstddef>
#include <string>

#include "results/peaks/extrema.h"

namespace korvan {

/// Added to a value on an atom line, this holds it fixed.
constexpr double fixed_code = 10;

/// The peak at `place` of the list as an atom line of the first scattering type, with its height at the end.
std::string q_peak_line(std::size_t place, const Peak& peak, double written_occupancy);

/// The same for a water molecule, whose oxygen is taken to be the fourth scattering type.
std::string water_peak_line(std::size_t place, const Peak& peak, double written_occupancy);

}  // namespace korvan
