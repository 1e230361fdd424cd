/*
 * Places hydrogen atoms on small fragments and checks distances and angles against ideal geometry.
 * Fragments are written as cards around a pivot; Placed reads and connects them, starts the
 * rotating groups, places the hydrogens and keeps their offsets from the first atom. The pivot
 * therefore has to be the first atom on the cards.
 */
#include "refine/hydrogen/idealize.h"

#include <gmock/gmock.h>

#include "run/numbers.h"
#include "support/connected_model.h"

namespace korvan::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::Pointwise;

/// Where the pivot stands, and a tetrahedron of bonds around it.
const Cartesian pivot(20, 20, 20);
// The directions are those of a regular tetrahedron, while the lengths differ slightly, from about
// 1.51 to 1.54 Å.
const std::array<Cartesian, 3> bonds = {Cartesian(0.87, 0.87, 0.87), Cartesian(-0.88, -0.88, 0.88),
                                        Cartesian(-0.89, 0.89, -0.89)};

/// The pivot with `count` carbon neighbours C2, C3, ..., of which C2 carries on to C9.
std::string fragment(std::string_view pivot_name, std::size_t count) {
  std::string cards = atom_at(pivot_name, pivot);
  for (std::size_t i = 0; i < count; ++i) cards += atom_at(fmt::format("C{}", i + 2), pivot + bonds[i]);
  // C9 continues from C2 in the direction opposite to the second bond, which gives a methyl group
  // on the pivot a torsion to be measured against.
  return cards + atom_at("C9", pivot + bonds[0] - bonds[1]);
}

struct Placed : ConnectedModel {
  explicit Placed(const std::string& cards, double temperature = 20) : ConnectedModel(in_large_cell(cards)) {
    // Rotating groups get their start before the placement, which then works from the updated
    // model.
    start_rotating_groups(model, temperature);
    place_hydrogen_atoms(model, temperature, 1, &job.listing);
    for (const AtomRecord& record : model.atoms) {
      if (model.is_hydrogen(record))
        offsets.emplace_back(model.cell.orthogonalize(record.position() - model.position(0)));
    }
  }

  std::vector<Cartesian> offsets;
};

double angle(const Cartesian& a, const Cartesian& b) {
  // Rounding can take the product of two unit vectors just past 1, where acos gives NaN. Comparing
  // the first hydrogen with itself comes this close.
  return degrees(std::acos(std::clamp(a.normalized().dot(b.normalized()), -1.0, 1.0)));
}

TEST(HydrogenGroups, HaveTheirIdealGeometry) {
  struct Case {
    std::string cards;
    double distance;
    double angle_to_first_bond;
    std::vector<double> angles_to_first_hydrogen;
  };
  // 125.26 is half of what a tetrahedral angle leaves of the circle, (360 - 109.47) / 2. HFIX 123
  // gives two methyl groups turned by 60 degrees: the cosine between hydrogens is 1/9 + 8/9
  // cos(turn), hence 56.25 for 60 and 141.06 for 180.
  const Case cases[] = {
      {"HFIX 13 C1\n" + fragment("C1", 3), 0.98, 109.47, {0}},
      {"HFIX 23 C1\n" + fragment("C1", 2), 0.97, 109.78, {0, 108.23}},
      {"HFIX 33 N1\n" + fragment("N1", 1), 0.89, 109.47, {0, 109.47, 109.47}},
      {"HFIX 43 -1.2 1.08 C1\n" + fragment("C1", 2), 1.08, 125.26, {0}},
      {"HFIX 83 O1\n" + fragment("O1", 1), 0.82, 109.47, {0}},
      {"HFIX 93 N1\n" + fragment("N1", 1), 0.86, 120, {0, 120}},
      {"HFIX 123 C1\n" + fragment("C1", 1), 0.96, 109.47, {0, 109.47, 109.47, 141.06, 56.25, 56.25}},
      {"HFIX 163 C1\n" + fragment("C1", 1), 0.93, 180, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const Placed placed(c.cards);
    std::vector<double> angles;
    for (const Cartesian& offset : placed.offsets) {
      EXPECT_NEAR(offset.norm(), c.distance, 1e-6);
      EXPECT_NEAR(angle(offset, bonds[0]), c.angle_to_first_bond, 0.02);
      angles.push_back(angle(offset, placed.offsets.front()));
    }
    EXPECT_THAT(angles, Pointwise(DoubleNear(0.02), c.angles_to_first_hydrogen));
  }
}

TEST(HydrogenGroups, ACageHydrogenPointsAwayFromFourOrFiveNeighbours) {
  for (const int count : {4, 5}) {
    std::string cards = "HFIX 153 C1\n" + atom_at("C1", pivot);
    for (int i = 0; i < count; ++i) {
      // The neighbours form a regular ring below the pivot, so their sideways parts cancel and the
      // hydrogen must point straight up.
      cards += atom_at(
          fmt::format("C{}", i + 2),
          pivot + Cartesian(1.4 * std::cos(two_pi * i / count), 1.4 * std::sin(two_pi * i / count), -0.9));
    }
    EXPECT_LT((Placed(cards).offsets.front() - Cartesian(0, 0, 1.1)).norm(), 1e-3);
  }
}

TEST(HydrogenGroups, ANewMethylGroupIsEclipsedAndLongerInTheCold) {
  const Placed placed("HFIX 33 C1\n" + fragment("C1", 1), -100);
  EXPECT_NEAR(placed.offsets.front().norm(), 0.98, 1e-6);
  // Both cross products are normal to planes through the C1-C2 bond, so the angle between them is
  // the torsion H-C1-C2-C9; zero means eclipsed.
  EXPECT_NEAR(angle(bonds[0].cross(placed.offsets.front()), bonds[0].cross(-bonds[1])), 0, 0.02);
}

TEST(HydrogenGroups, AFurtherBondIsIgnoredOnlyWhenItIsClearlyLonger) {
  // HFIX 43 fits two neighbours with bonds of about 1.51 and 1.52 Å. A third at 1.9 Å is dropped
  // with a message; at 1.7 Å it still counts, and the job stops.
  const auto with_third_bond = [](double length) {
    return "HFIX 43 C1\n" + fragment("C1", 2) + atom_at("C4", pivot + length * bonds[2].normalized());
  };
  EXPECT_THAT(Placed(with_third_bond(1.9)).job.listing.text(),
              ::testing::HasSubstr(" ** Bond(s) to  C4  ignored in idealizing H-atoms attached to  C1 **"));
  EXPECT_THROW(Placed(with_third_bond(1.7)), FatalError);
}

TEST(HydrogenGroups, EachPartOfADisorderSeesItsOwnNeighbour) {
  const std::string hydrogen = "AFIX 43\nH1 2 0 0 0 10.5 -1.2\nAFIX 0\n";
  // C4 of PART 2 comes before C3 of PART 1, so pairing by order in the file would give the wrong
  // neighbour. C2 in PART 0 serves both hydrogens.
  const Placed placed(atom_at("C1", pivot) + "PART 1\n" + hydrogen + "PART 2\n" + hydrogen +
                      atom_at("C4", pivot + bonds[2]) + "PART 1\n" + atom_at("C3", pivot + bonds[1]) +
                      "PART 0\n" + atom_at("C2", pivot + bonds[0]));
  EXPECT_NEAR(angle(placed.offsets[0], bonds[1]), 125.26, 0.02);
  EXPECT_NEAR(angle(placed.offsets[1], bonds[2]), 125.26, 0.02);
}

}  // namespace
}  // namespace korvan::testing
