/*
 * Applies the operators of a space group to positions and to reflection indices. The constructor
 * expands operators and lattice translations into the full list of operations, which serves the
 * position searches, while the reflection methods work with the unexpanded operators and treat
 * centring and inversion separately.
 */
#include "model/symmetry.h"

#include <algorithm>
#include <utility>

#include "run/numbers.h"

namespace korvan {
namespace {

SymmetryOperator combined(const SymmetryOperator& op, const LatticeTranslation& lattice) {
  return {lattice.sign * op.rotation, lattice.sign * op.translation + lattice.translation};
}

/// Whether `translation` shifts the phase of a reflection by other than whole turns.
bool shifts_phase(const Miller& hkl, const Fractional& translation) {
  const double turns = hkl.as_vector().dot(translation);
  // A screw translation of 1/2 gives 1.5 turns for l = 3, which counts as a shift, and 1 turn for
  // l = 2, which does not. The margin absorbs translations written as rounded decimals.
  return std::abs(turns - rounded(turns)) > 0.1;
}

}  // namespace

SpaceGroup::SpaceGroup() : SpaceGroup({SymmetryOperator()}, {LatticeTranslation()}) {}

SpaceGroup::SpaceGroup(std::vector<SymmetryOperator> operators,
                       std::vector<LatticeTranslation> lattice_translations)
    : operators_(std::move(operators)), lattice_translations_(std::move(lattice_translations)) {
  for (const SymmetryOperator& op : operators_) {
    // Whole numbers make the images of a reflection exact, so they can be compared with ==.
    rotations_.emplace_back(op.rotation.unaryExpr(&rounded));
    for (const LatticeTranslation& lattice : lattice_translations_)
      operations_.push_back(combined(op, lattice));
  }
}

std::vector<SymmetryOperator> SpaceGroup::listed_operations() const {
  std::vector<SymmetryOperator> listed;
  for (const LatticeTranslation& lattice : lattice_translations_) {
    for (const SymmetryOperator& op : operators_) listed.push_back(combined(op, lattice));
  }
  return listed;
}

int SpaceGroup::site_symmetry_count(const UnitCell& cell, const Fractional& x, double tolerance) const {
  // Differences are taken to the nearest lattice point, so inversion at the origin counts for x =
  // (1/2, 0, 0), whose image is a whole cell edge away.
  return static_cast<int>(std::ranges::count_if(operations_, [&](const SymmetryOperator& op) {
    return cell.squared_lattice_distance(op(x) - x) <= tolerance;
  }));
}

// Only operators() are tried, so the inversion enters solely through `merge_friedel_opposites`, in
// centrosymmetric groups too. On a tie the earlier operator stays, because the comparison is
// strict.
UniqueIndex SpaceGroup::unique_index(const Miller& hkl, bool merge_friedel_opposites) const {
  UniqueIndex largest;
  for (std::size_t i = 0; i < operators_.size(); ++i) {
    Miller image = rotated(hkl, i);
    const bool opposite = merge_friedel_opposites && image < Miller();
    if (opposite) image = -image;
    if (i == 0 || image > largest.hkl) largest = {image, i, opposite};
  }
  return largest;
}

bool SpaceGroup::absent_by_centring(const Miller& hkl) const {
  // The identity comes first and is skipped, so the list must not be empty. Inverted entries
  // repeat the same centrings.
  return std::any_of(lattice_translations_.begin() + 1, lattice_translations_.end(),
                     [&](const LatticeTranslation& lattice) {
                       return lattice.sign > 0 && shifts_phase(hkl, lattice.translation);
                     });
}

bool SpaceGroup::absent_by_symmetry(const Miller& hkl) const {
  for (std::size_t i = 1; i < operators_.size(); ++i) {
    const Miller image = rotated(hkl, i);
    // In a centrosymmetric group an operator that gives -hkl leaves hkl unmoved once combined with
    // the inversion, and that only changes the sign of its phase shift.
    const bool unmoved = image == hkl || (centrosymmetric() && image == -hkl);
    if (unmoved && shifts_phase(hkl, operators_[i].translation)) return true;
  }
  return false;
}

Fractional SymmetryOperator::operator()(const Fractional& x) const { return rotation * x + translation; }

SymmetryOperator SymmetryOperator::mapping(const Fractional& x, const Fractional& image) const {
  return {rotation, image - rotation * x};
}

}  // namespace korvan
