#include "results/maps/sim_weights.h"

#include <gtest/gtest.h>

#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

/// The means of Fo² and Fc² are 64 and 16 up to s² = 0.05, and a sixteenth of that beyond, so that D² is four
/// times the share of the cell's scattering that the model holds.
Outcome outcome_with(std::vector<double> atom_list_contents) {
  Outcome outcome = {.agreement = {.largest_s_squared = 0.25}, .atom_list_contents = atom_list_contents};
  for (int node = 0; node <= 10; ++node) {
    const double fc = node <= 2 ? 4 : 1;
    const double s_squared = 0.025 * (node - 1e-4);
    outcome.blocks.push_back({{{{1, 1, 1}, 4 * fc * fc, 1, s_squared, fc, 0, fc * fc}}, 1});
  }
  return outcome;
}

class SimWeightsTest : public ::testing::Test {
 protected:
  SimWeightsTest() { model.cell = UnitCell({{10, 10, 10}, {90, 90, 90}}); }

  // UNIT 20 8 8 8 of C, H, N and O
  Model model = read_model(instructions_in("C2", "C1 1 .1 .2 .3\n"));
  const Settings settings;
  const RestraintList restraints;
  const ReflectionData data;
};

TEST_F(SimWeightsTest, FollowFromTheMeanIntensitiesAndTheShareOfTheCellThatIsModelled) {
  // A quarter of UNIT is modelled, so D = 1.
  const Outcome outcome = outcome_with({5, 2, 2, 2});
  const SimWeights weights({model, settings, restraints, data, outcome});

  // X = 2·Fo·Fc/(ε·√(64·16)) is 1 for the first two and 1/2 on the twofold axis.
  EXPECT_NEAR(weights.weighted_difference({{1, 1, 1}, 64, 1, 2}), 0.446 * 8 - 2, 1e-6);
  EXPECT_NEAR(weights.weighted_difference({{2, 0, 1}, 64, 1, 2}), 0.462117 * 8 - 2, 1e-5);
  EXPECT_NEAR(weights.weighted_difference({{0, 2, 0}, 64, 1, 2}), 0.251625 * 8 - 2, 1e-6);
  EXPECT_NEAR(weights.weighted_difference({{5, 5, 5}, 25, 1, 2}), 10 / 10.56 * 5 - 2, 1e-6);
  EXPECT_NEAR(weights.sharpening({1, 1, 1}), 1, 1e-6);
  EXPECT_NEAR(weights.sharpening({5, 5, 5}), 2, 1e-6);
}

TEST_F(SimWeightsTest, TheShareOfTheCellTakesTheScatteringFactorsWithoutDispersion) {
  // Scattering factors that do not fall off, and a large f' on the carbon atoms, which alone are modelled:
  // the share is 20·6² / (20·6² + 8·(1² + 7² + 8²)) = 720/1632.
  for (const auto& [type, f] : {std::pair{0, 6}, {1, 1}, {2, 7}, {3, 8}})
    model.scattering_types[type].form_factor = {.c = static_cast<double>(f)};
  model.scattering_types[0].dispersion.real = 3;
  const Outcome outcome = outcome_with({20, 0, 0, 0});
  const SimWeights weights({model, settings, restraints, data, outcome});

  EXPECT_NEAR(weights.weighted_difference({{1, 1, 1}, 64, 1, 2}), 0.446 * 8 - std::sqrt(4 * 720.0 / 1632) * 2,
              1e-6);
}

}  // namespace
}  // namespace korvan::testing
