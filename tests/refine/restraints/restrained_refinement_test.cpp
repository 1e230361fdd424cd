// Whole jobs, in which restraints, the conjugate-gradient solver and the geometry meet the data.

#include <gtest/gtest.h>

#include "run/numbers.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

std::string triclinic_job(std::string_view cards) {
  return fmt::format(
      "TITL restraints\nCELL 0.71073 8 9 10 95 100 85\nZERR 2 0 0 0 0 0 0\nSFAC C N O S\nUNIT 6 2 4 2\n"
      "{}\nHKLF 4\n",
      cards);
}

double last_wr2(const RunResult& run) { return numbers_after(run.listing, "\n wR2 =").at(0); }

const std::string sulfur = "S1 4 0.20 0.20 0.20 11 0.025 0.030 0.028 0.002 0.004 -0.003\n";

TEST(RestrainedRefinement, TwoSiteDisorderReturnsItsOccupancyAndGeometry) {
  // The second site is the first turned about the sulfur atom, so that the two have the same geometry.
  Model truth = read_model(triclinic_job("FVAR 1 0.7\n" + sulfur +
                                         "C1 1 0.42 0.22 0.25 21 0.035\nC2 1 0.47 0.35 0.35 21 0.04\n"
                                         "O3 3 0.64 0.37 0.38 21 0.045\n"
                                         "C4 1 0 0 0 -21 0.035\nC5 1 0 0 0 -21 0.04\nO6 3 0 0 0 -21 0.045"));
  const Eigen::AngleAxisd turn(0.35, Eigen::Vector3d::UnitZ());
  std::string sites[2];
  for (AtomIndex i = 1; i <= 6; ++i) {
    AtomRecord& atom = truth.atoms[i];
    if (i > 3) {
      const Cartesian from_sulfur = truth.cartesian(i - 3) - truth.cartesian(0);
      atom.place_at(truth.position(0) + truth.cell.fractionalize(turn * from_sulfur));
    }
    const Eigen::Array3d start = atom.position().array() + (i % 2 == 0 ? 0.006 : -0.006);
    sites[i > 3] += fmt::format("{} {} {:.5f} {} 0.05\n", atom.name.text(), atom.scattering_type + 1,
                                fmt::join(start, " "), i > 3 ? -21 : 21);
  }

  const RunResult run = run_job(triclinic_job("L.S. 15\nANIS\nSIMU\nDELU\nWGHT 0.01\nFVAR 1 0.5\n" + sulfur +
                                              "PART 1\n" + sites[0] + "PART 2\nSAME C1 > O3\n" + sites[1]),
                                simulate_reflections(truth));
  ASSERT_EQ(run.status, 0) << run.console;
  const std::vector<double> counts = numbers_after(run.listing, "        Number");
  for (const int column : {3, 7, 8}) EXPECT_GT(counts.at(column), 2) << "SAME, DELU and SIMU";
  const Model refined = read_model(run.results);
  EXPECT_NEAR(refined.free_variables.at(1), 0.7, 0.005);
  for (AtomIndex i = 0; i < truth.atoms.size(); ++i) {
    EXPECT_LT(truth.cell.distance(refined.position(i), truth.position(i)), 0.01) << i;
  }
}

TEST(RestrainedRefinement, TightRestraintsWinOverTheDataWithEitherSolver) {
  const std::string atoms = sulfur + "C1 1 0.42 0.22 0.25 11 0.035\nO2 3 0.47 0.35 0.35 11 0.04\n";
  const std::string reflections = simulate_reflections(read_model(triclinic_job(atoms)), {.noise = 0.1});
  for (const std::string solver : {"L.S. 12", "CGLS 30"}) {
    const RunResult run = run_job(triclinic_job(solver + "\nDFIX 1.42 0.0001 C1 O2\n" + atoms), reflections);
    const Model refined = read_model(run.results);
    EXPECT_NEAR(refined.cell.distance(refined.position(1), refined.position(2)), 1.42, 0.001) << solver;
  }
}

TEST(RestrainedRefinement, SumOfSolventParametersIsReachedWithoutOvershooting) {
  const std::string atoms = sulfur + "C1 1 0.42 0.22 0.25 11 0.035\n";
  const Model truth = read_model(triclinic_job(atoms));
  const auto with_solvent = [&](const Miller& hkl) {
    const double solvent = 0.5 * std::exp(-eight_pi_squared * 2 * truth.cell.s_squared(hkl));
    return std::norm((1 - solvent) * structure_factor(truth, hkl));
  };
  const RunResult run = run_job(triclinic_job("L.S. 10\nSWAT 0.4 1.8\nSUMP 2.7 0.001 1 2 1 3\n" + atoms),
                                simulate_reflections(truth, {.noise = 0.05, .intensity = with_solvent}));
  ASSERT_EQ(run.status, 0) << run.console;
  const Swat swat = read_model(run.results).swat.value();
  EXPECT_NEAR(swat.g + swat.u, 2.7, 0.005);
}

TEST(RestrainedRefinement, ConjugateGradientsReachTheFullMatrixMinimumOfMeasuredData) {
  if (const auto missing = missing_measured_files({"glyala.ins", "glyala.hkl", "glyala.expected"}))
    GTEST_SKIP() << *missing;
  const auto instructions = measured_file("glyala.ins");
  const RunResult run = run_job(replaced(replaced(*instructions, "L.S. 20", "CGLS 20"), "ACTA\n", ""),
                                measured_file("glyala.hkl").value());
  ASSERT_EQ(run.status, 0) << run.console;
  EXPECT_NEAR(last_wr2(run), numbers_after(measured_file("glyala.expected").value(), "wr2").at(0), 0.001);
}

}  // namespace
}  // namespace korvan::testing
