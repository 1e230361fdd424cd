/*
 * Finds the principal axes of each atom's displacement ellipsoid as eigenvalues and eigenvectors,
 * and lists them with a remark where the ellipsoid is not positive definite or is long enough to
 * suggest two sites.
 */
#include "results/analysis/principal_displacements.h"

#include <Eigen/Eigenvalues>
#include <string>
#include <utility>

#include "model/labels.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// What is amiss with an atom's ellipsoid; empty when nothing is.
std::string remark(const UnitCell& cell, const AtomRecord& atom, const PrincipalDisplacements& u) {
  if (u.smallest <= 0) return " ** NON POSITIVE DEFINITE **";
  if (u.largest < 0.2 || u.largest < 2.5 * u.middle) return "";

  // The two sites lie half the root of the excess to either side. With U values of 0.30 and 0.05
  // that is 0.5 * sqrt(0.25) = 0.25 Å each way, turned into fractional coordinates to match the
  // position.
  const Fractional offset = cell.fractionalize(0.5 * std::sqrt(u.largest - u.middle) * u.long_axis);
  return fmt::format("  may be split into{}  and{}", F<8, 4>(Fractional(atom.position() + offset)),
                     F<8, 4>(Fractional(atom.position() - offset)));
}

}  // namespace

PrincipalDisplacements principal_displacements(const UnitCell& cell, const AtomRecord& atom) {
  if (!atom.anisotropic) return {atom.u_iso(), atom.u_iso(), atom.u_iso(), Cartesian(1, 0, 0)};

  const Eigen::SelfAdjointEigenSolver<Matrix3> axes(cell.cartesian_displacement(atom.u_aniso()));
  // Eigen sorts the eigenvalues in increasing order, so column 2 belongs to the largest and the
  // result is filled in reverse.
  const Eigen::Vector3d& ascending = axes.eigenvalues();
  Cartesian long_axis = axes.eigenvectors().col(2);
  // The sign of an eigenvector is arbitrary. Making its largest component positive fixes which
  // split site is named first: (0.1, -0.9, 0.4) is turned round.
  if (long_axis.maxCoeff() < -long_axis.minCoeff()) long_axis = -long_axis;
  return {ascending[2], ascending[1], ascending[0], long_axis};
}

void list_principal_displacements(TextFile& listing, const Model& model, int detail) {
  bool headed = false;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const PrincipalDisplacements u = principal_displacements(model.cell, atom);
    const std::string note = remark(model.cell, atom, u);
    // An atom with a remark is listed at any detail; otherwise anisotropic atoms need 1 and
    // isotropic ones 3.
    if (note.empty() && detail < (atom.anisotropic ? 1 : 3)) continue;

    if (!std::exchange(headed, true)) listing.line("\n\n\n Principal mean square atomic displacements U\n");
    listing.line("{}{}{}   {}  {}", F<9, 4>(u.largest), F<9, 4>(u.middle), F<9, 4>(u.smallest),
                 atom_label(model, i), note);
  }
}

}  // namespace korvan
