#include "results/maps/sim_weights.h"

#include <gtest/gtest.h>

#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

TEST(SimWeights, FollowFromTheMeanIntensitiesAndTheShareOfTheCellThatIsModelled) {
  Model model = read_model(instructions_in("C2", "C1 1 .1 .2 .3\n"));
  model.cell = UnitCell({{10, 10, 10}, {90, 90, 90}});
  const Settings settings;
  const RestraintList restraints;
  const ReflectionData data;

  // A quarter of UNIT is modelled. The means of Fo² and Fc² are 64 and 16 up to s² = 0.05, and a sixteenth of
  // that beyond, so D = 1 throughout.
  Outcome outcome = {.agreement = {.largest_s_squared = 0.25}, .atom_list_contents = {5, 2, 2, 2}};
  for (int node = 0; node <= 10; ++node) {
    const double fc = node <= 2 ? 4 : 1;
    const double s_squared = 0.025 * (node - 1e-4);
    outcome.blocks.push_back({{{{1, 1, 1}, 4 * fc * fc, 1, s_squared, fc, 0, fc * fc}}, 1});
  }
  const SimWeights weights({model, settings, restraints, data, outcome});

  // X = 2·Fo·Fc/(ε·√(64·16)) is 1 for the first two and 1/2 on the twofold axis.
  EXPECT_NEAR(weights.weighted_difference({{1, 1, 1}, 64, 1, 2}), 0.446 * 8 - 2, 1e-6);
  EXPECT_NEAR(weights.weighted_difference({{2, 0, 1}, 64, 1, 2}), 0.462117 * 8 - 2, 1e-5);
  EXPECT_NEAR(weights.weighted_difference({{0, 2, 0}, 64, 1, 2}), 0.251625 * 8 - 2, 1e-6);
  EXPECT_NEAR(weights.weighted_difference({{5, 5, 5}, 25, 1, 2}), 10 / 10.56 * 5 - 2, 1e-6);
  EXPECT_NEAR(weights.sharpening({1, 1, 1}), 1, 1e-6);
  EXPECT_NEAR(weights.sharpening({5, 5, 5}), 2, 1e-6);
}

}  // namespace
}  // namespace korvan::testing
