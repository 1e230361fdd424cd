/*
 * Formats a peak as an atom line; the two public functions differ only in the scattering type and
 * U they pass on. Names count from 1: place 0 gives Q1, and place 999 gives Q1000, which makes the
 * line one character longer.
 */
#include "results/peaks/peak_lines.h"

#include <fmt/format.h>

#include "run/columns.h"

namespace korvan {
namespace {

std::string peak_line(std::size_t place, const Peak& peak, int scattering_type, double occupancy, double u) {
  return fmt::format("Q{:<3}{} {}{}{}{}", place + 1, I<3>(scattering_type), F<8, 4>(peak.position),
                     F<10, 5>(occupancy), F<6, 2>(u), F<8, 2>(peak.height));
}

}  // namespace

std::string q_peak_line(std::size_t place, const Peak& peak, double written_occupancy) {
  return peak_line(place, peak, 1, written_occupancy, 0.05);
}

std::string water_peak_line(std::size_t place, const Peak& peak, double written_occupancy) {
  return peak_line(place, peak, 4, written_occupancy, 0.75);
}

}  // namespace korvan
