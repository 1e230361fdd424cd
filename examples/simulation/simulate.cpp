// Writes the intensities of the example to standard output. To remake them:
//   cmake --build build --target simulate_example
//   build/examples/simulation/simulate_example > examples/serinamide.hkl

#include <fmt/core.h>

#include "support/scratch_job.h"
#include "support/simulation.h"

int main() {
  using namespace korvan::testing;
  const korvan::Model truth = read_model(project_file("examples/simulation/truth.ins"));
  fmt::print(
      "{}{}These intensities are simulated, from simulation/truth.ins.\n",
      simulate_reflections(truth, {.resolution = 0.82, .scale = 3, .noise = 0.05, .all_equivalents = true}),
      reflection_line({0, 0, 0}, 0, 0));
}
