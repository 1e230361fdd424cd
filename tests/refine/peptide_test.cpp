/*
 * Refines a simulated peptide by conjugate gradients under restraints and checks that it returns
 * to the structure its data came from. The truth and the shaken start are written from the same
 * list of atoms, so rms_displacement can pair them by index. The data include diffuse solvent,
 * whose two parameters start from wrong values and must be recovered too.
 */
#include "support/peptide.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run/numbers.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

double rms_displacement(const Model& model, const Model& truth) {
  double sum = 0;
  for (AtomIndex i = 0; i < truth.atoms.size(); ++i) {
    sum += squared(truth.cell.distance(model.position(i), truth.position(i)));
  }
  return std::sqrt(sum / static_cast<double>(truth.atoms.size()));
}

TEST(Peptide, ConvergesUnderRestraintsAndConjugateGradients) {
  const std::string crystal = R"(CELL 1.54184 26.3 29.9 31.7 90 90 90
ZERR 4 0 0 0 0 0 0
LATT -1
SYMM 1/2-X, -Y, 1/2+Z
SYMM 1/2+X, 1/2-Y, -Z
SYMM -X, 1/2+Y, 1/2-Z
SFAC C N O
UNIT 264 96 120
)";
  const Model empty_cell = read_model(crystal);
  const std::vector<PeptideAtom> atoms = grow_peptide(empty_cell, 24);
  const Model truth = read_model(crystal + atom_cards(empty_cell.cell, atoms, {}));
  const Swat solvent = {0.7, 3};
  // The solvent factor acts on the amplitude before it is squared: near s² = 0, g = 0.7 leaves 0.3
  // of the amplitude and so 0.09 of the intensity.
  const auto intensity = [&](const Miller& hkl) {
    const double screening = solvent.g * std::exp(-eight_pi_squared * solvent.u * truth.cell.s_squared(hkl));
    return std::norm((1 - screening) * structure_factor(truth, hkl));
  };
  const std::string start = crystal + peptide_restraints() + "BUMP\nSWAT 0.5 2\nCGLS 30 -10\nWGHT 0.02\n" +
                            atom_cards(truth.cell, atoms, {.shake = 0.2});
  // Makes sure that the start really is 0.2 Å off, so that ending below 0.01 Å shows a twentyfold
  // gain.
  ASSERT_NEAR(rms_displacement(read_model(start), truth), 0.2, 1e-4);

  const RunResult result = run_job(
      start,
      simulate_reflections(truth, {.resolution = 1.6, .scale = 0.5, .noise = 0.03, .intensity = intensity}));
  ASSERT_EQ(result.status, 0) << result.console;
  const Model refined = read_model(result.results);
  EXPECT_LT(rms_displacement(refined, truth), 0.01);
  EXPECT_NEAR(refined.swat.value().g, solvent.g, 0.02);
  EXPECT_NEAR(refined.swat.value().u, solvent.u, 0.15);
  EXPECT_LT(numbers_after(result.listing, "R1(Free) =").at(0), 0.025);
  EXPECT_THAT(result.console, Not(HasSubstr("Warning")));
}

}  // namespace
}  // namespace korvan::testing
