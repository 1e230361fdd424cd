/*
 * Checks the listing of principal mean square displacements against ellipsoids whose answer is
 * known beforehand. The helper add_ellipsoid turns chosen principal values into the six U words of
 * an atom; the report must then recover those values, propose split sites where they fit and list
 * atoms according to more_level.
 */
#include <gmock/gmock.h>

#include "support/hand_made_structure.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

/// An atom whose ellipsoid has its long axis along the cell edge b, and the given principal values.
void add_ellipsoid(HandMadeStructure& structure, std::string_view name, const Eigen::Vector3d& values) {
  const UnitCell& cell = structure.model.cell;
  const Eigen::Vector3d along = cell.ortho_matrix().col(1).normalized();
  Matrix3 axes;
  // The columns are orthonormal with b first, so the first value acts along b and the other two
  // across it.
  axes << along, along.unitOrthogonal(), along.cross(along.unitOrthogonal());
  // Goes from Cartesian to cell axes and then divides by the reciprocal edges, because the U words
  // are defined on a scaled reciprocal basis.
  const Matrix3 from_principal =
      cell.reciprocal_edges().asDiagonal().inverse() * cell.inverse_ortho_matrix() * axes;

  AtomRecord& atom = structure.add_atom(name, {0.1, 0.2, 0.3});
  atom.anisotropic = true;
  Vector6::Map(&atom.current_values[quantity::u11]) =
      tensor_components(from_principal * values.asDiagonal() * from_principal.transpose());
}

TEST(PrincipalDisplacements, SplitSitesLieOnTheLongAxisInAnObliqueCell) {
  HandMadeStructure structure;
  // In a cell with right angles, confusing cell axes with Cartesian ones could go unnoticed.
  structure.model.cell = UnitCell({{7, 10, 12}, {70, 105, 115}});
  add_ellipsoid(structure, "C1", {0.30, 0.10, 0.05});
  add_ellipsoid(structure, "C2", {0.30, 0.13, 0.05});

  const std::string listing = structure.report().listing;
  // The 0.2 is 0.30 - 0.10, and 0.2236 Å over an edge of 10 Å moves y by 0.0224.
  const std::string one_way = "0.1000  0.2224  0.3000";  // 0.5·√0.2 Å along b
  const std::string other_way = "0.1000  0.1776  0.3000";
  EXPECT_THAT(listing, HasSubstr("\n\n\n Principal mean square atomic displacements U\n\n"
                                 "   0.3000   0.1000   0.0500   C1    may be split into  " +
                                 one_way + "  and  " + other_way + "\n   0.3000   0.1300   0.0500   C2  \n"));
}

TEST(PrincipalDisplacements, MoreDecidesWhichAtomsAreListed) {
  HandMadeStructure structure;
  add_ellipsoid(structure, "C1", {0.03, 0.02, 0.01});
  structure.add_atom("C2");
  structure.settings.more_level = 0;
  EXPECT_THAT(structure.report().listing, Not(HasSubstr("Principal")));

  // This atom is listed even at level 0, so it joins only after the check that the heading is
  // absent.
  structure.add_atom("C3").current_values[quantity::u11] = -0.01;
  for (const int more : {0, 1, 2, 3}) {
    structure.settings.more_level = more;
    const std::string listing = structure.report().listing;
    EXPECT_EQ(listing.find("   C1  \n") != std::string::npos, more >= 1);
    EXPECT_EQ(listing.find("   C2  \n") != std::string::npos, more == 3);
    EXPECT_THAT(listing, HasSubstr("  -0.0100  -0.0100  -0.0100   C3   ** NON POSITIVE DEFINITE **\n"));
  }
}

}  // namespace
}  // namespace korvan::testing
