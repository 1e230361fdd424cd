/*
 * Checks how finished geometry tables are printed in the listing and in the CIF. The fixture
 * builds five atoms, and each test writes its numbers straight into `outcome.geometry` before
 * `report()` turns them into text, so nothing is calculated from coordinates. The values are
 * chosen to show when an esd is printed, how symmetry copies and disorder parts are labelled, and
 * which entries one output leaves out while the other keeps them.
 */
#include <gmock/gmock.h>

#include "support/cif_reader.h"
#include "support/hand_made_structure.h"

namespace korvan::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class GeometryListing : public ::testing::Test, public HandMadeStructure {
 protected:
  // The enumerators are indices into the atoms, so their order must match the order in which the
  // constructor adds the names.
  enum : AtomIndex { c1, c2, o3, n4, h5 };
  // Refers to the first entry of `equivalent_atoms`, which is O3 shifted by (1, 0, -1) under the
  // number 2. The listing shows it as O3_$2, the CIF as 1_654, where each digit is 5 plus the
  // shift.
  static constexpr AtomRef o3_copy = AtomRef::copy(0);

  GeometryListing() {
    settings.acta = 180;
    for (const char* name : {"C1", "C2", "O3", "N4", "H5"}) add_atom(name);
    // H5 rides on its parent atom, so distances and angles that involve it are printed without an
    // esd even when one is given.
    model.atoms[h5].afix_code = AfixCode::of(43, 0);
    model.equivalent_atoms = {{o3, {Matrix3::Identity(), {1, 0, -1}}, 2}};
  }

  // An alias into the base class, which is constructed before this member and so can be bound
  // here.
  GeometryTables& geometry = outcome.geometry;
};

TEST_F(GeometryListing, BondsAndAngles) {
  model.atoms[o3].part = 1;
  model.atoms[n4].part = 2;
  // Each bonded atom carries one angle for every atom before it, so the list of angles grows from
  // none to three. The esd of 0.00005 is too small to be printed, that of 12 is cut to 9.99, and a
  // missing one leaves a blank. N4 has an empty record and still gets its heading.
  geometry.bonds = {{c2,
                     {{h5, {0.95, 0.002}},
                      {o3_copy, {1.4, 0.0012}, {{109.5, 0.1}}},
                      {n4, {1.45, 0.00005}, {{108, 0.1}, {30, 12}}},
                      {c1, {1.5, 0.003}, {{107, 0.1}, {110, 0.2}, {111, std::nullopt}}}}},
                    {n4, {}}};
  const Report written = report();
  EXPECT_THAT(written.listing,
              EndsWith("\n\n\n Bond lengths and angles\n\n"
                       " C2 -        Distance       Angles\n"
                       " H5        0.9500          \n"
                       " O3_$2a    1.4000 (0.0012)  109.50       \n"
                       " N4_b      1.4500           108.00         30.00 (9.99)\n"
                       " C1        1.5000 (0.0030)  107.00        110.00 (0.20) 111.00       \n"
                       "               C2 -          H5            O3_$2a        N4_b         \n"
                       "\n N4_b -      Distance       Angles\n              \n"));
  // The bond to C1 belongs to the record of C1, and O3 and N4 are never there together.
  EXPECT_THAT(written.cif,
              HasSubstr(" \nC2 H5 0.9500 . ? \nC2 O3 1.4000(12) 1_654 ? \nC2 N4 1.4500 . ? \n \n"));
  EXPECT_THAT(written.cif,
              EndsWith(" \nH5 C2 O3 109.5 . 1_654 ? \nH5 C2 N4 108.0 . . ? \nH5 C2 C1 107.0 . . ? \n"
                       "O3 C2 C1 110.0(2) 1_654 . ? \nN4 C2 C1 111.0 . . ? \n \n"));
}

TEST_F(GeometryListing, OnlyTheListingStopsAtSevenAngles) {
  BondRecord& record = geometry.bonds.emplace_back();
  // Bonded atom number `i` has `i` angles, 0 + 1 + … + 9 = 45 in all, and the CIF must contain
  // every one.
  for (std::size_t i = 0; i < 10; ++i) record.bonded.push_back({o3, {2}, std::vector<GeometryPair>(i, {90})});
  const Report written = report();
  const std::size_t last_line = written.listing.rfind("\n O3 ") + 1;
  // A full line has 27 characters before the angles and 14 for each of the seven.
  EXPECT_EQ(written.listing.find('\n', last_line) - last_line, 27U + 7 * 14);
  EXPECT_EQ(CifBlock(written.cif).column("_geom_angle").size(), 45U);
}

// A chain of five atoms gives two torsion angles, each over four consecutive atoms. The second
// ends at H5 and loses its esd of 0.3.
TEST_F(GeometryListing, TorsionsRunAlongTheirChain) {
  geometry.torsions = {{{o3_copy, c1, c2, n4, h5}, {{-60.123, 0.14}, {179, 0.3}}}};
  const Report written = report();
  EXPECT_THAT(written.listing, EndsWith("\n\n\n Selected torsion angles\n\n"
                                        "   -60.12 ( 0.14)  O3_$2 - C1 - C2 - N4\n"
                                        "   179.00  C1 - C2 - N4 - H5\n"));
  EXPECT_THAT(written.cif,
              EndsWith(" \nO3 C1 C2 N4 -60.12(14) 1_654 . . . ? \nC1 C2 N4 H5 179.0 . . . . ? \n \n"));
}

// The number of atoms decides between distance and angle, and the two distances labelled X come
// together although other entries stand between them. The residue in front is that of the first
// atom of a distance and of the middle atom of an angle, so C1 - C2_12 has none.
TEST_F(GeometryListing, RtabsAreGroupedByLabelAndKind) {
  model.atoms[c2].residue_number = 12;
  model.atoms[c2].residue_class = NameWord("PHE");
  // Neither this order nor that of the atom indices appears in the output, which lists the
  // neighbours by name as C1, N4, O3.
  model.atoms[c2].neighbours = {o3, c1, n4};
  geometry.rtabs = {{NameWord("X"), {c1, c2}, {1.5, 0.002}},
                    {NameWord("X"), {c1, c2, o3}, {110, 0.2}},
                    {NameWord("CHIR"), {c2}, {-2.5, 0.01}},
                    {NameWord("X"), {c2, h5}, {0.95, 0.002}}};
  EXPECT_THAT(report().listing, EndsWith("\n\n Distance X   \n\n"
                                         "      1.5000 (0.0020)  C1 - C2_12\n"
                                         "      0.9500  Phe_12  C2_12 - H5\n"
                                         "\n\n Angle X   \n\n"
                                         "   110.00 ( 0.20)  Phe_12  C1 - C2_12 - O3\n"
                                         "\n\n Chiral volume CHIR\n\n"
                                         "    -2.50 ( 0.01)  Phe_12  C2_12 [ C1 N4 O3 ]\n"));
}

TEST_F(GeometryListing, SpecifiedHydrogenBondsMustLookLikeOnes) {
  // The H...A distance of 2.9 Å and the angle of 85° rule this contact out as a hydrogen bond. It
  // is the single entry at first, so the CIF gets no table at all.
  geometry.hydrogen_bonds = {{n4, o3, h5, {0.88}, {2.9}, {2.951, 0.003}, {85}}};
  EXPECT_FALSE(CifBlock(report().cif).has("_geom_hbond_angle_DHA"));

  // The second contact is acceptable and is printed in full, while the first now yields just the
  // complaint. Of the four esds given here only that of D...A is shown, since the others involve
  // the riding H5.
  geometry.hydrogen_bonds.push_back({n4, o3_copy, h5, {0.88, 0.01}, {2.0, 0.01}, {2.85, 0.002}, {165, 1}});
  const std::string complaint = " ** No suitable H-bond found for N4...O3 = 2.951(3) A **\n";
  const Report written = report();
  EXPECT_THAT(written.console, EndsWith(complaint));
  EXPECT_THAT(written.listing,
              EndsWith("  D-H          H...A        D...A        <(DHA)\n\n" + complaint +
                       "  0.88         2.00         2.850(2)     165.0        N4-H5...O3_$2\n"));
  EXPECT_THAT(written.cif,
              EndsWith("_geom_hbond_site_symmetry_A \nN4 H5 O3  0.88 2.00 2.850(2) 165.0 1_654 \n \n"));
}

// The first plane has a negative constant, so its equation and its deviations change sign
// together. Its rms takes in the two fitted atoms alone: √((0.03² + 0.04²) / 2) = 0.0354. The
// second plane is not printed and is passed over in the comparison: the third makes acos 0.6 =
// 53.13° with the first, and the fourth acos 0.8 = 36.87° with the third.
TEST_F(GeometryListing, PlanesFaceAwayFromTheOriginAndAreComparedInTurn) {
  // The edge of 10 Å gets a relative error of 0.0004, which is combined with each esd: √(0.003² +
  // (10 × 0.0004)²) = 0.0050 for the first coefficient. Planes without esds stay without them.
  model.cell_esd.edges = {0.004, 0, 0};
  const std::vector<GeometryPair> deviations = {{0.03, 0.002}, {-0.04, 0.002}, {1, 0.0003}};
  geometry.planes = {{{c1, c2, o3}, 2, false, {{{10, 0.003}, {0, 0.01}, {0, 0.01}, {-2, 0.002}}}, deviations},
                     {{c1, c2, o3}, 3, true, {{{0}, {0}, {10}, {1}}}, deviations},
                     {{c1}, 1, false, {{{6, 0.01}, {-8, 0.01}, {0, 0.01}, {0, 0.01}}}, {{0, 0.001}}},
                     {{c1}, 1, false, {{{0}, {10}, {0}, {1}}}, {{0}}}};
  const std::string listing = report().listing;
  EXPECT_THAT(listing,
              HasSubstr(" (* indicates atom used to define plane)\n\n"
                        " - 10.0000 (0.0050) x + 0.0000 (0.0100) y + 0.0000 (0.0100) z = 2.0000 (0.0022) \n\n"
                        " *   -0.0300 (0.0020)  C1\n"
                        " *    0.0400 (0.0020)  C2\n"
                        "     -1.0000 (0.0005)  O3\n\n"
                        " Rms deviation of fitted atoms =   0.0354\n\n\n"
                        "  6.0000 (0.0103) x - 8.0000 (0.0105) y + 0.0000 (0.0100) z = 0.0000 (0.0100) \n\n"
                        " Angle to previous plane (with approximate esd) = 53.13 ( 0.09 )\n\n"));
  EXPECT_THAT(listing, HasSubstr("\n  0.0000 x + 10.0000 y + 0.0000 z = 1.0000 \n\n"
                                 " Angle to previous plane = 36.87\n\n *    0.0000  C1\n"));
}

}  // namespace
}  // namespace korvan::testing
