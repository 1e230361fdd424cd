#pragma once

// How each quantity of an atom gets its value, and the number 10m + p that says so on an atom line.

#include <cstddef>
#include <optional>
#include <span>
#include <variant>

namespace korvan {

/// The quantities of an atom. An isotropic atom has its Uiso in the place of U11.
namespace quantity {
enum Index : std::size_t { x, y, z, sof, u11, u22, u33, u23, u13, u12, count };
}

/// The largest value of quantity `q` that an atom line holds as a plain value: its last decimal must not
/// round it to 5, where it would read as a code.
constexpr double largest_plain_value(std::size_t q) { return 5 - (q <= quantity::z ? 1e-6 : 1e-5); }

/// A number of quantity `q` as near as an atom line can hold it without reading as another code. Its last
/// decimal must not round 10m + p up to 10m + 5, which is the code 10(m + 1) − 5: a sof of 14.999995 is
/// written as 14.99999, not as 15.00000.
double within_its_code(double written, std::size_t q);

/// A parameter of its own.
struct Refined {
  static Refined as_given(double value) { return {value, value}; }

  double value = 0;
  /// The value that the job gave. Shifts keep a value within its range (±4 for all, lest it soon read as a
  /// code, and narrower for U), but one given beyond it, as a coordinate some cells off may be, refines on
  /// that side as far as it still reads as a plain value.
  double given = 0;
};

/// Written as 10 + value.
struct Fixed {
  double value = 0;
};

/// Written as 10m + p for p·FV(m), and as -10m + p for p·(FV(m) - 1): 21 and -21 add up to one.
struct Tied {
  std::size_t free_variable = 0;  ///< m - 1: counted from 0, which is the overall scale and stands for 1
  double factor = 0;              ///< p
  bool complement = false;        ///< the negative form

  double value(std::span<const double> free_variables) const;
};

/// A Uiso written as -5 to -0.5: that multiple of the Ueq of the last atom that does not ride so.
struct RidingU {
  double factor = 0;
};

/// What site symmetry asks for: constant + multiplier · (an earlier quantity of the same atom).
struct SpecialPositionCode {
  double constant = 0;
  std::optional<std::size_t> reference;
  double multiplier = 0;
};

using ParameterCode = std::variant<Refined, Fixed, Tied, RidingU, SpecialPositionCode>;

/// The meaning of a number on an atom line.
ParameterCode parameter_code(double written);

/// The same for the Uiso of an isotropic atom, which may ride.
ParameterCode uiso_code(double written);

/// The number that an atom line shows for a quantity whose present value is `value`.
double written_form(const ParameterCode& code, double value);

/// The free variable to which `code` is tied, if it is one that is refined.
const Tied* tied_to_free_variable(const ParameterCode& code);

}  // namespace korvan
