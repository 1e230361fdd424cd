#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/afix.h"
#include "model/coordinates.h"
#include "model/parameter_code.h"
#include "model/symmetry.h"
#include "run/name_word.h"

namespace korvan {

/// A place in the atom table.
using AtomIndex = std::size_t;

/// An atom of the table or a symmetry copy of one. Atoms come before copies, each in the order of its list.
class AtomRef {
 public:
  constexpr AtomRef(AtomIndex atom = 0) : index_(atom) {}

  static constexpr AtomRef copy(std::size_t equivalent_atom) {
    AtomRef ref(equivalent_atom);
    ref.is_copy_ = true;
    return ref;
  }

  constexpr bool is_copy() const { return is_copy_; }

  /// In the atom table or, for a copy, among the equivalent atoms.
  constexpr std::size_t index() const { return index_; }

  constexpr auto operator<=>(const AtomRef&) const = default;

 private:
  bool is_copy_ = false;
  std::size_t index_;
};

struct AtomRecord {
  NameWord name;
  int residue_number = 0;  ///< 0 outside residues
  NameWord residue_class;
  std::size_t scattering_type = 0;  ///< counted from 0
  int part = 0;
  int mole_number = 0;
  AfixCode afix_code;
  bool anisotropic = false;
  bool awaits_anis = false;  ///< isotropic until its ANIS takes effect
  bool omitted = false;      ///< left out of the structure factors by OMIT

  double spec_tolerance = 0.2;  ///< how near, in Å, its own image must be for a special position
  int max_bonds = 12;           ///< from CONN
  double covalent_radius = 0;   ///< that of its type, or from CONN

  /// The rule for each quantity. A refined quantity has its value here, and current_values follow from these.
  std::array<ParameterCode, quantity::count> codes;
  std::array<double, quantity::count> current_values{};

  std::optional<AtomIndex> next_namesake;   ///< the same_name_ring: this name and residue in another PART
  std::vector<AtomRef> neighbours;          ///< its connectivity list, nearest first
  std::optional<std::size_t> residue_slot;  ///< its record in the residue table

  Fractional position() const {
    return {current_values[quantity::x], current_values[quantity::y], current_values[quantity::z]};
  }
  double occupancy() const { return current_values[quantity::sof]; }
  double u_iso() const { return current_values[quantity::u11]; }
  Vector6 u_aniso() const;

  bool stays_isotropic() const { return !anisotropic && !awaits_anis; }

  /// Those of its neighbours that are atoms of the table, not copies.
  std::vector<AtomIndex> bonded_atoms() const;

  /// 5 for an isotropic atom, 10 for an anisotropic one.
  std::size_t quantity_count() const { return anisotropic ? quantity::count : quantity::u11 + 1; }

  /// Gives the atom these coordinates as plain values, whatever their codes were.
  void place_at(const Fractional& position) {
    for (const std::size_t axis : {quantity::x, quantity::y, quantity::z}) {
      current_values[axis] = position[static_cast<Eigen::Index>(axis)];
      codes[axis] = Refined::as_given(current_values[axis]);
    }
  }
};

/// A symmetry copy of an atom, made for a bond across symmetry or named by EQIV.
struct EquivalentAtom {
  AtomIndex source = 0;
  SymmetryOperator op;
  int symmetry_code = 0;  ///< n of "$n"
};

/// The main chain of a residue, or the rest of it.
struct Residue {
  int number = 0;
  bool main_chain = false;
  NameWord residue_class;
  int atom_count = 0;
};

/// Whether atoms of these two PARTs can be present together.
inline bool compatible_parts(int a, int b) { return a == 0 || b == 0 || a == b; }

}  // namespace korvan
