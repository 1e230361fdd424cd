/*
 * Tests the automatic search for hydrogen bonds, from atom positions in a 10 Å cube to the printed
 * table. Each test adds atoms with `add_atom` and compares all that `table()` returns, so
 * unexpected rows fail as well. Besides the bonds themselves, the tests cover the other places
 * suggested for a hydroxy hydrogen atom.
 */
#include <gmock/gmock.h>

#include "support/hand_made_structure.h"

namespace korvan::testing {
namespace {

class HydrogenBondSearch : public ::testing::Test, public HandMadeStructure {
 protected:
  /// The lines after the heading; empty when there is no table.
  std::string table() {
    // The heading contains this distance as 2.000, so the two must be changed together.
    settings.htab_dh = 2;
    const std::string heading =
        "\n\n Hydrogen bonds with  H..A < r(A) + 2.000 Angstroms  and  <DHA > 110 deg.\n\n"
        " D-H           d(D-H)   d(H..A)   <DHA    d(D..A)   A\n";
    const std::string listing = report().listing;
    const std::size_t start = listing.find(heading);
    return start == std::string::npos ? "" : listing.substr(start + heading.size());
  }

  const std::string rule = ' ' + std::string(78, '-') + '\n';
};

// O2 is reached both by a shift and by the inversion, at the same point (1, 0, 0), and must be
// listed once. N6 would qualify at 1.80 Å and 146°, but it is in part 2 and H1 in part 1.
TEST_F(HydrogenBondSearch, FindsEachAcceptorOnceInAnyImage) {
  model.symmetry = SpaceGroup({{}}, {{1, {}}, {-1, {}}});
  add_atom("N1", {0.71, 0, 0});
  add_atom("H1", {0.8, 0, 0});
  add_atom("O2", {0, 0, 0});         // on a centre of inversion
  add_atom("O3", {0.04, -0.18, 0});  // 2.41 Å from H1 when inverted
  add_atom("O4", {0.96, -0.22, 0});  // 2.72 Å: too far
  add_atom("O5", {0.8, 0, 0.2});     // at a right angle
  add_atom("N6", {0.95, 0, -0.1}).part = 2;
  model.atoms[1].part = 1;
  EXPECT_EQ(table(),
            "\n N1-H1_a        0.900    2.000   180.00    2.900    O2 [ x+1, y, z ]\n"
            " N1-H1_a        0.900    2.408   131.63    3.081    O3 [ -x+1, -y, -z ]\n");
}

// H1 points straight at O2 from 2.0 Å, but its parent is carbon, so there is no table. H3 on
// nitrogen gets a row even though no acceptor is near.
TEST_F(HydrogenBondSearch, OnlyPolarHydrogenAtomsAreListed) {
  add_atom("C1", {0.1, 0.1, 0.1});
  add_atom("H1", {0.2, 0.1, 0.1});
  add_atom("O2", {0.4, 0.1, 0.1});
  EXPECT_EQ(table(), "");

  add_atom("N3", {0.6, 0.6, 0.6});
  add_atom("H3", {0.6, 0.6, 0.69});
  EXPECT_EQ(table(), "\n N3-H3          0.900\n");
}

// The place offered lies 0.85 Å from O1 on the line to O2: 0.5 + 0.085 × 1.0 / 2.6 = 0.5327 in x.
// The angle at O1 is acos(-1.0 / 2.6) = 113°. O4 would give 59°, which is why it is not offered.
TEST_F(HydrogenBondSearch, AHydroxyHydrogenWithoutABondIsOfferedOtherPlaces) {
  add_atom("C1", {0.36, 0.5, 0.5});
  add_atom("O1", {0.5, 0.5, 0.5});
  add_atom("H1", {0.53, 0.42, 0.5});
  add_atom("O2", {0.6, 0.74, 0.5});
  add_atom("N3", {0.6, 0.5, 0.76});   // nitrogen is not offered
  add_atom("O4", {0.35, 0.5, 0.25});  // on the side of C1
  EXPECT_EQ(table(), "\n O1-H1          0.854\n" + rule +
                         " Alternative approximate positions for H attached to O1:\n"
                         "   0.5327  0.5785  0.5000 O...O2   2.600  <COH = 113\n" +
                         rule);
}

// H1 makes a straight bond to O2, but H2 is 1.2 Å away, so the row carries a warning and other
// places are offered. No carbon atom is bonded to O1, hence no COH angle.
TEST_F(HydrogenBondSearch, AShortContactCastsDoubtEvenOnAHydrogenBond) {
  add_atom("O1", {0.5, 0.5, 0.5});
  add_atom("H1", {0.59, 0.5, 0.5});
  add_atom("O2", {0.78, 0.5, 0.5});
  add_atom("H2", {0.59, 0.62, 0.5});
  EXPECT_EQ(table(),
            "\n O1-H1          0.900 ** Short contact  1.200 Angstroms to H2  **\n"
            " O1-H1          0.900    1.900   180.00    2.800    O2 \n" +
                rule + " Alternative approximate positions for H attached to O1:\n" +
                "   0.5850  0.5000  0.5000 O...O2   2.800\n" + rule);
}

}  // namespace
}  // namespace korvan::testing
