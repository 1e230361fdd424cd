/*
 * Translates atom-line numbers into parameter rules and back, and evaluates quantities tied to
 * free variables.
 */
#include "model/parameter_code.h"

#include <algorithm>
#include <cmath>

#include "run/numbers.h"

namespace korvan {

double Tied::value(std::span<const double> free_variables) const {
  // Drops whole tens from a variable of -5 or more: 10.3 counts as 0.3.
  const double variable = std::fmod(free_variables[free_variable] + 5, 10) - 5;
  return factor * (complement ? variable - 1 : variable);
}

ParameterCode parameter_code(double written) {
  // Rounds to the nearest ten, so 14.9 gives m = 1 but 15 gives 2.
  const int m = truncated(std::abs(written) / 10 + 0.5);
  if (m == 0) return Refined::as_given(written);
  if (m == 1 && written > 0) return Fixed{written - 10};
  // -21 becomes free variable 1, factor -1, complement: its value is 1 - FV(2).
  return Tied{static_cast<std::size_t>(m - 1), written - std::copysign(10.0 * m, written), written < 0};
}

ParameterCode uiso_code(double written) {
  // Tested first, since parameter_code would take -1.2 for a plain refined value.
  if (written >= -5 && written <= -0.5) return RidingU{-written};
  return parameter_code(written);
}

double within_its_code(double written, std::size_t q) {
  const int m = truncated(std::abs(written) / 10 + 0.5);
  const double largest = 10.0 * m + largest_plain_value(q);
  return std::clamp(written, -largest, largest);
}

double written_form(const ParameterCode& code, double value) {
  if (const auto* refined = std::get_if<Refined>(&code)) return refined->value;
  if (const auto* fixed = std::get_if<Fixed>(&code)) return 10 + fixed->value;
  if (const auto* riding = std::get_if<RidingU>(&code)) return -riding->factor;
  if (const auto* tied = std::get_if<Tied>(&code)) {
    // Undoes the split in parameter_code: index 1, factor -1 and complement give -20 - 1 = -21.
    return (tied->complement ? -10.0 : 10.0) * static_cast<double>(tied->free_variable + 1) + tied->factor;
  }
  // A special-position rule has no code number of its own, so the present value is written.
  return value;
}

const Tied* tied_to_free_variable(const ParameterCode& code) {
  const auto* tied = std::get_if<Tied>(&code);
  // Index 0 is the constant 1, not a refined variable.
  return tied != nullptr && tied->free_variable > 0 ? tied : nullptr;
}

}  // namespace korvan
