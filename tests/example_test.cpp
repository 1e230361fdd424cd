#include <gtest/gtest.h>

#include <algorithm>

#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

TEST(Example, RefinesToTheModelOfItsSimulation) {
  const RunResult result =
      run_job(project_file("examples/serinamide.ins"), project_file("examples/serinamide.hkl"));
  ASSERT_EQ(result.status, 0) << result.console;
  const Model refined = read_model(result.results);
  const Model truth = read_model(project_file("examples/simulation/truth.ins"));
  ASSERT_EQ(refined.atoms.size(), truth.atoms.size());

  // By distance and not by name, since the hydrogen atoms of a group may come in any order.
  for (const AtomRecord& atom : truth.atoms) {
    const auto distance = [&](const AtomRecord& other) {
      return truth.cell.distance(atom.position(), other.position());
    };
    const AtomRecord& nearest = *std::ranges::min_element(refined.atoms, {}, distance);
    EXPECT_LT(distance(nearest), truth.is_hydrogen(atom) ? 0.03 : 0.004) << atom.name.text();
    EXPECT_NEAR(refined.u_equivalent(nearest), truth.u_equivalent(atom), 0.001) << atom.name.text();
  }
}

}  // namespace
}  // namespace korvan::testing
