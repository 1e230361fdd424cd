/*
 * Measures distances, angles, torsions, planes and hydrogen bonds on small jobs, and checks both
 * the values and their esds. A job becomes a first cycle with model and parameters;
 * measure_geometry then fills the cycle's tables, with esds when it is given a covariance.
 * Expected numbers come from hand calculation, from finite differences or from what symmetry
 * demands. The tables keep state between measurements, so tests that measure once start from a
 * fresh cycle, while one reuses a cycle on purpose.
 */
#include "refine/geometry/geometry.h"

#include <gmock/gmock.h>

#include "run/numbers.h"
#include "support/first_cycle.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

/// The tables of the job when each parameter has the same esd, and none is correlated with another.
GeometryTables measured(FirstCycle& cycle, std::optional<double> parameter_esd) {
  SymmetricMatrix<double> inverse(cycle.parameters.size());
  for (std::size_t j = 0; j < inverse.order(); ++j) inverse(j, j) = 1;
  const Covariance covariance{inverse, parameter_esd.value_or(0)};
  // Without a parameter esd a null covariance is passed, and the quantities come back without
  // esds.
  measure_geometry(cycle.restraints.geometry, cycle.model, cycle.parameters,
                   parameter_esd ? &covariance : nullptr);
  return cycle.restraints.geometry;
}

GeometryTables measured(const std::string& instructions, std::optional<double> parameter_esd = {}) {
  FirstCycle cycle(instructions);
  return measured(cycle, parameter_esd);
}

// Flattens the tables in a fixed order, so that index i means the same quantity in two
// measurements of one job. The finite differences below rely on this.
std::vector<GeometryPair> all_pairs(const GeometryTables& tables) {
  std::vector<GeometryPair> pairs;
  const auto take = [&](const auto& more) { pairs.insert(pairs.end(), more.begin(), more.end()); };
  for (const BondRecord& record : tables.bonds) {
    for (const BondedAtom& bonded : record.bonded) {
      pairs.push_back(bonded.distance);
      take(bonded.angles);
    }
  }
  for (const ConfRecord& record : tables.torsions) take(record.torsions);
  for (const RtabRecord& record : tables.rtabs) pairs.push_back(record.quantity);
  for (const HtabRecord& bond : tables.hydrogen_bonds) {
    take(std::array{bond.donor_hydrogen, bond.hydrogen_acceptor, bond.donor_acceptor, bond.angle});
  }
  for (const MplaRecord& record : tables.planes) {
    take(record.equation);
    take(record.deviations);
  }
  return pairs;
}

// Three bonds at right angles from C1, along z, y and x. The volume they span is 1.2 * 1.4 * 1.5 =
// 2.52, the value expected for C1 alone.
const std::string corner = atom_at("C1", {0, 0, 0}) + atom_at("O2", {0, 0, 1.2}) +
                           atom_at("N3", {0, 1.4, 0}) + atom_at("C4", {1.5, 0, 0});

TEST(Geometry, ValuesAgreeWithAHandCalculation) {
  const std::string far_atoms = atom_at("C5", {5, 5, 1.2}) + atom_at("C6", {0, -5, 1.2}) +
                                atom_at("C7", {0, 0, 6}) + atom_at("C8", {0.0003, -5, 1.2}) +
                                atom_at("C9", {-0.0003, -5, 1.2});
  // Looking along C1-O2, C4 lies at 0 degrees, C5 at 45 and C6 at -90. C8 and C9 sit 0.0003 Å to
  // either side of C6, which turns the torsion by 0.0034 degrees; it may pass slightly beyond 180
  // instead of jumping to -180. C1, O2 and C7 are in line, so that torsion has no meaning and is
  // given as 0.
  const std::pair<std::string, double> cases[] = {
      {"C1", 2.52},
      {"N3 C4", std::hypot(1.4, 1.5)},
      {"C1 O2 C5", 90},
      {"C1 O2 C7", 180},
      {"C4 C1 O2 C5", 45},
      {"C4 C1 O2 C6", -90},
      {"N3 C1 O2 C6", 180},
      {"N3 C1 O2 C8", 180.0034},
      {"N3 C1 O2 C9", 179.9966},
      {"N3 C1 O2 C7", 0},
  };
  for (const auto& [atoms, value] : cases) {
    const GeometryPair pair =
        measured(in_large_cell("RTAB Q " + atoms + "\n" + corner + far_atoms)).rtabs.at(0).quantity;
    EXPECT_NEAR(pair.value, value, 1e-4) << atoms;
    EXPECT_FALSE(pair.esd);
  }
}

TEST(Geometry, PlaneFitsEvenALongNarrowChain) {
  // A zigzag in the plane 0.6y + 0.8z = 14, with one more atom 0.5 Å above it.
  std::string atoms;
  // The chain is 83.2 Å long but 1 Å wide, so the direction across it is weakly determined
  // compared with the one along it.
  for (int i = 0; i < 417; ++i)
    atoms += atom_at(fmt::format("C{}", i), {0.2 * i, 0.8 * (i % 2), -0.6 * (i % 2)});
  atoms += atom_at("O1", {3, 0.3, 0.4});
  const MplaRecord plane = measured(in_large_cell("CONN 0\nMPLA 417 C0 > O1\n" + atoms), 1e-5).planes.at(0);

  // The equation applies to fractional coordinates: with an edge of 100 Å, 0.6 and 0.8 become 60
  // and 80.
  const double equation[] = {0, 60, 80, 14};
  for (int q = 0; q < 4; ++q) EXPECT_NEAR(plane.equation[q].value, equation[q], 1e-6);
  EXPECT_NEAR(plane.deviations[200].value, 0, 1e-6);
  // O1 is measured against the plane but takes no part in the fit; otherwise it would pull the
  // plane towards itself.
  EXPECT_NEAR(plane.deviations.back().value, 0.5, 1e-6);
  // A parameter esd of 1e-5 on an edge of 100 Å is 0.001 Å. With 417 atoms in the fit, the plane's
  // own uncertainty hardly changes it.
  EXPECT_NEAR(plane.deviations[200].esd.value(), 0.001, 1e-5);
}

TEST(Geometry, EsdsFollowFromFiniteDifferencesAndTheFullCovarianceMatrix) {
  const std::string jobs[] = {
      with_all_constraints("BOND $H\nCONF\nCONF H4A C4 C1 C8_$1 H9 O10\nRTAB V C1\nRTAB D O10 N11_$1\n"
                           "HTAB C2 N5_$1\nMPLA 5 C1 H4B C8 O10 N5_$1 H9 C2\nMPLA C1 C2 O6"),
      with_special_positions("BOND\nCONF\nRTAB A C4 N3 C5_$1\nMPLA 4 S1 O2 N3_$1 C4 C5"),
  };
  constexpr double step = 1e-6;
  constexpr double goof = 1.5;
  for (const std::string& job : jobs) {
    const FirstCycle cycle(job);
    const auto count = static_cast<Eigen::Index>(cycle.parameters.size());
    // The product of a random matrix with its own transpose is symmetric and has no negative
    // variance, yet it correlates all the parameters, so a neglected covariance term would show.
    const Eigen::MatrixXd root = 0.001 * Eigen::MatrixXd::Random(count, count);
    SymmetricMatrix<double> inverse(count);
    for (Eigen::Index i = 0; i < count; ++i) {
      for (Eigen::Index j = i; j < count; ++j) inverse(i, j) = root.row(i).dot(root.row(j));
    }
    const auto pairs_of = [&](const Model& model, const Covariance* covariance) {
      // Each measurement works on a copy of the tables, so esds from one cannot carry over into
      // the next.
      GeometryTables tables = cycle.restraints.geometry;
      measure_geometry(tables, model, cycle.parameters, covariance);
      return all_pairs(tables);
    };
    const Covariance covariance{inverse, goof};
    const std::vector<GeometryPair> pairs = pairs_of(cycle.model, &covariance);
    ASSERT_GT(pairs.size(), 30);

    Eigen::MatrixXd slopes(pairs.size(), count);
    for (Eigen::Index j = 0; j < count; ++j) {
      const std::vector<GeometryPair> above = pairs_of(cycle.shifted(j, step), nullptr);
      const std::vector<GeometryPair> below = pairs_of(cycle.shifted(j, -step), nullptr);
      // Central differences cancel the error that is linear in the step.
      for (Eigen::Index i = 0; i < slopes.rows(); ++i)
        slopes(i, j) = (above[i].value - below[i].value) / (2 * step);
    }
    for (Eigen::Index i = 0; i < slopes.rows(); ++i) {
      // With slopes s and covariance goof² R Rᵀ, the variance is goof² |s R|², so the norm gives
      // the esd directly.
      const double esd = goof * (slopes.row(i) * root).norm();
      EXPECT_NEAR(pairs[i].esd.value_or(0), esd, 1e-6 + 1e-5 * esd) << "value " << i << " of " << job;
    }
  }
}

TEST(Geometry, CellEsdsAreCorrelatedAsSymmetryDemands) {
  // A vector along the body diagonal of a cube of 10 Å, whose edges have esds of 0.01 Å.
  const double length = std::sqrt(3.0);
  // The vector is (1, 1, 1) Å. Changing one edge by 0.01 Å changes its length by 0.1 * 0.01 / √3;
  // an angle changes it by the angle's esd in radians over √3.
  const double by_edge = 0.001 / length;
  const double by_angle = radians(0.1) / length;
  const std::string threefold = "SYMM z,x,y\nSYMM y,z,x\n";
  // Independent esds add as squares, tied ones add directly. Without symmetry all six are
  // independent; the fourfold axis ties two edges and fixes the angles; the threefold ties all
  // edges and all angles; the cubic group leaves one common edge.
  const std::pair<std::string, double> cases[] = {
      {"", std::sqrt(3 * squared(by_edge) + 3 * squared(by_angle))},
      {"SYMM -y,x,z\nSYMM -x,-y,z\nSYMM y,-x,z\n", std::hypot(2 * by_edge, by_edge)},
      {threefold, std::hypot(3 * by_edge, 3 * by_angle)},
      {threefold + "SYMM -x,-y,z\nSYMM -x,y,-z\nSYMM x,-y,-z\nSYMM z,-x,-y\nSYMM -z,-x,y\nSYMM -z,x,-y\n"
                   "SYMM -y,z,-x\nSYMM y,-z,-x\nSYMM -y,-z,x\n",
       3 * by_edge},
  };
  for (const auto& [symmetry, esd] : cases) {
    const GeometryTables tables =
        measured("CELL 1 10 10 10 90 90 90\nZERR 1 0.01 0.01 0.01 0.1 0.1 0.1\nLATT -1\n" + symmetry +
                     "SFAC C\nUNIT 1\nRTAB D C1 C2\nC1 1 10.11 10.22 10.35\nC2 1 10.21 10.32 10.45\nHKLF 4\n",
                 0.001);
    EXPECT_NEAR(tables.rtabs.at(0).quantity.esd.value(), esd, 0.001 * esd) << symmetry;
  }
}

TEST(Geometry, ValuesThatNothingCanChangeGetNoEsdFromTheRefinement) {
  const struct {
    std::string job;
    // No value means that no esd may be given at all; zero means that one is given but comes to
    // nothing, as for coincident atoms or an angle held straight by an inversion centre.
    std::optional<double> esd;
  } cases[] = {
      {with_all_constraints("RTAB D C2 H2"), std::nullopt},
      {with_all_constraints("RTAB A C7 C8 C9"), std::nullopt},
      {with_all_constraints("RTAB D C1 C2\nBLOC 1 O6"), std::nullopt},
      {with_special_positions("RTAB A O2_$2 O2 O2_$1\nEQIV $2 -x+y, 1-x, z"), 0},
      {replaced(in_large_cell("EQIV $1 -x,-y,-z\nRTAB A O2 C1 O2_$1\nC1 1 0 0 0\nO2 4 0.01 0.007 0.003"),
                "LATT -1", "LATT 1"),
       0},
      {in_large_cell("RTAB T C1 O2 C5 N3\n" + corner + atom_at("C5", {0, 0, 6})), 0},
      {in_large_cell("RTAB D C1 C2\nC1 1 0.1 0.1 0.1\nC2 1 0.1 0.1 0.1"), 0},
  };
  for (const auto& [job, esd] : cases) {
    const GeometryPair pair = measured(job, 0.001).rtabs.at(0).quantity;
    ASSERT_EQ(pair.esd.has_value(), esd.has_value()) << job;
    EXPECT_NEAR(pair.esd.value_or(0), 0, 1e-6) << job;
  }
}

TEST(Geometry, EsdsAreNeverLowered) {
  FirstCycle cycle(in_large_cell("RTAB D C1 C4\n" + corner));
  // All three measurements share one cycle. 1e-6 of 100 Å gives 1e-4 Å for each atom and 3e-5
  // raises that to 3e-3; the last would give 2e-3, but the larger esd stays. The factor √2 joins
  // the two atoms.
  for (const auto& [parameter_esd, kept] : {std::pair(1e-6, 1e-4), {3e-5, 3e-3}, {2e-5, 3e-3}}) {
    EXPECT_NEAR(measured(cycle, parameter_esd).rtabs.at(0).quantity.esd.value(), std::sqrt(2) * kept, 1e-9);
  }
}

TEST(Geometry, HydrogenBondTakesTheHydrogenThatPointsAtTheAcceptor) {
  const std::string heavy = "HTAB N1 O2\n" + atom_at("N1", {0, 0, 0}) + atom_at("O2", {2.9, 0, 0});
  const std::string on_acceptor = atom_at("H2", {2, 0, 0});
  const std::string other_part = "PART 2\n" + atom_at("H3", {1, 0, 0});
  // H1A points away from O2 and H1C stands at right angles to it. H2 and H3 lie right on the line
  // to the acceptor, yet neither may be chosen.
  FirstCycle cycle(in_large_cell(heavy + atom_at("H1A", {-0.3, 0.9, 0}) + atom_at("H1B", {0.8, 0.6, 0}) +
                                 atom_at("H1C", {0, 0, 1}) + on_acceptor + other_part));
  const HtabRecord bond = measured(cycle, std::nullopt).hydrogen_bonds.at(0);
  EXPECT_EQ(cycle.label(bond.hydrogen), "H1B");
  EXPECT_NEAR(bond.donor_hydrogen.value, 1, 1e-9);
  EXPECT_NEAR(bond.hydrogen_acceptor.value, std::hypot(2.1, 0.6), 1e-9);
  EXPECT_NEAR(bond.donor_acceptor.value, 2.9, 1e-9);
  // The angle at the hydrogen is split by the perpendicular to N1-O2: 53.13 + 74.05 = 127.18
  // degrees.
  EXPECT_NEAR(bond.angle.value, degrees(std::atan2(0.8, 0.6) + std::atan2(2.1, 0.6)), 1e-9);

  // With H2 and H3 alone nothing qualifies, which must end the job rather than yield a poor bond.
  EXPECT_THAT([&] { measured(in_large_cell(heavy + on_acceptor + other_part)); },
              ::testing::ThrowsMessage<FatalError>("NO SUITABLE HYDROGEN ATOM FOUND FOR HTAB N1 O2"));
}

}  // namespace
}  // namespace korvan::testing
