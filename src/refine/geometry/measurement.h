#pragma once

// Distances, angles and volumes with their derivatives. The restraints and the geometry tables both use them.

#include <array>
#include <cstddef>

#include "model/model.h"
#include "refine/parameters/constraint_terms.h"

namespace korvan {

/// A value that depends on where some atoms are.
template <std::size_t atom_count>
struct Measurement {
  std::array<AtomRef, atom_count> atoms;
  double value = 0;
  std::array<Cartesian, atom_count> gradients;  ///< by the position of each atom; zero where there is none
};

Measurement<2> measure_distance(const Model& model, AtomRef a, AtomRef b);

/// In degrees.
Measurement<3> measure_angle(const Model& model, AtomRef a, AtomRef vertex, AtomRef b);

/// In degrees, positive when `a` turns clockwise onto `d` as seen from `b` to `c`. It is 0 when three atoms
/// are in line.
Measurement<4> measure_torsion(const Model& model, AtomRef a, AtomRef b, AtomRef c, AtomRef d);

/// The triple product of the vectors from `centre` to the other three, in Å³.
Measurement<4> measure_volume(const Model& model, AtomRef centre, const std::array<AtomRef, 3>& others);

/// Adds `factor` times the derivatives of `measurement` by the parameters.
template <std::size_t atom_count>
void add_derivatives(SparseRow& row, const UnitCell& cell, const Measurement<atom_count>& measurement,
                     double factor = 1) {
  for (std::size_t i = 0; i < atom_count; ++i) {
    row.add_coordinates(measurement.atoms[i], factor * cell.fractional_gradient(measurement.gradients[i]));
  }
}

}  // namespace korvan
