#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvan {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2 * pi;

/// Turns a displacement parameter U into the temperature factor B.
constexpr double eight_pi_squared = 8 * pi * pi;

constexpr double squared(double x) { return x * x; }
constexpr double radians(double angle) { return angle * pi / 180; }
constexpr double degrees(double angle) { return angle * 180 / pi; }

/// The remainder from 0 to `period` - 1, also of a negative number.
constexpr int modulo(int number, int period) { return (number % period + period) % period; }

/// `x` cut toward zero. Defined for any input: it stops at a thousand million, and NaN gives 0.
inline int truncated(double x) { return std::isnan(x) ? 0 : static_cast<int>(std::clamp(x, -1e9, 1e9)); }

/// The nearest integer, halves away from zero, with the limits of truncated().
inline int rounded(double x) { return truncated(x + std::copysign(0.5, x)); }

}  // namespace korvan
