#pragma once

#include <cstddef>
#include <vector>

#include "model/coordinates.h"
#include "model/miller.h"
#include "model/unit_cell.h"

namespace korvan {

struct SymmetryOperator {
  Matrix3 rotation = Matrix3::Identity();
  Fractional translation;

  Fractional operator()(const Fractional& x) const;

  /// This operator with the translation that takes `x` to `image`.
  SymmetryOperator mapping(const Fractional& x, const Fractional& image) const;
};

/// A centring translation, with or without the inversion.
struct LatticeTranslation {
  int sign = 1;
  Fractional translation;
};

/// Where a reflection lands in the unique set: hkl = ±(its own indices)·R of operator `operator_index`.
struct UniqueIndex {
  Miller hkl;
  std::size_t operator_index = 0;
  bool friedel_opposite = false;
};

class SpaceGroup {
 public:
  SpaceGroup();

  /// Both lists begin with the identity. In a centrosymmetric group the centrings come a second time,
  /// inverted.
  SpaceGroup(std::vector<SymmetryOperator> operators, std::vector<LatticeTranslation> lattice_translations);

  /// The identity and the SYMM operators, without centring and inversion.
  const std::vector<SymmetryOperator>& operators() const { return operators_; }
  const std::vector<LatticeTranslation>& lattice_translations() const { return lattice_translations_; }
  bool centrosymmetric() const { return lattice_translations_.back().sign < 0; }

  /// Every operation, in the order in which searches try them: each operator with all lattice translations.
  const std::vector<SymmetryOperator>& operations() const { return operations_; }

  /// Every operation, in the order in which files list them: each lattice translation with all operators.
  std::vector<SymmetryOperator> listed_operations() const;

  /// How many operations bring `x` within the squared distance `tolerance` (Å²) of itself; 1 in a general
  /// position.
  int site_symmetry_count(const UnitCell& cell, const Fractional& x, double tolerance) const;

  /// hkl·R for one of operators().
  Miller rotated(const Miller& hkl, std::size_t operator_index) const {
    const Eigen::Matrix3i& r = rotations_[operator_index];
    return {hkl.h * r(0, 0) + hkl.k * r(1, 0) + hkl.l * r(2, 0),
            hkl.h * r(0, 1) + hkl.k * r(1, 1) + hkl.l * r(2, 1),
            hkl.h * r(0, 2) + hkl.k * r(1, 2) + hkl.l * r(2, 2)};
  }

  /// The largest of a reflection's equivalents, by the first operator that gives it.
  UniqueIndex unique_index(const Miller& hkl, bool merge_friedel_opposites) const;

  bool absent_by_centring(const Miller& hkl) const;

  /// Whether a screw axis or a glide plane extinguishes the reflection.
  bool absent_by_symmetry(const Miller& hkl) const;

 private:
  std::vector<SymmetryOperator> operators_;
  std::vector<LatticeTranslation> lattice_translations_;
  std::vector<SymmetryOperator> operations_;
  std::vector<Eigen::Matrix3i> rotations_;
};

}  // namespace korvan
