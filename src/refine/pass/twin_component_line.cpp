/*
 * Writes one reflection as numbers separated by blanks, with the decimals chosen once for the
 * whole line from its largest value.
 */
#include "refine/pass/twin_component_line.h"

#include <algorithm>

#include "run/columns.h"

namespace korvan {

std::string twin_component_line(const Miller& hkl, double fo2, double sigma,
                                std::span<const double> components) {
  double largest = std::max(std::abs(fo2), sigma);
  // A minus sign costs a column, so a negative component counts tenfold: -2e7 counts as 2e8 and
  // leaves the line without decimals.
  for (const double component : components) largest = std::max({largest, component, -10 * component});
  const int decimals = largest > 1e8 ? 0 : 2;

  std::string line;
  for (const int index : {hkl.h, hkl.k, hkl.l}) line += without_blanks(SI<4>(index)) + ' ';
  const auto append = [&](double value) {
    const std::string digits = without_blanks(separated_fixed_field(value, 11, decimals));
    line += digits.substr(0, digits.find_last_not_of('0') + 1) + ' ';
  };
  append(fo2);
  append(sigma);
  std::ranges::for_each(components, append);
  return line + '\n';
}

}  // namespace korvan
