/*
 * Checks the number of unique reflections possible up to a resolution limit.
 */
#include "results/fcf/completeness.h"

#include <gtest/gtest.h>

#include "run/numbers.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

double count_to(std::string_view group, double resolution) {
  const Model model = read_model(instructions_in(group, "C1 1 .1 .2 .3\n"));
  // A spacing d corresponds to (sin θ/λ)² = (0.5/d)².
  return possible_reflection_count(model.cell, model.symmetry, squared(0.5 / resolution));
}

TEST(Completeness, CountsTheUniqueReflectionsThatAreNotAbsent) {
  EXPECT_EQ(count_to("P1", 7), 9);      // three like 100 and six like 110
  EXPECT_EQ(count_to("P213", 4.5), 6);  // 110, 111, 200, 210, 120, 211, and no 100; 220 is beyond
  EXPECT_EQ(count_to("Ia-3", 7), 3);    // 200, 211, 220
}

TEST(Completeness, EstimatesWhatIsTooMuchToCount) {
  for (const std::string_view group : {"P21/c", "Fdd2"}) {
    // The count grows as 1/d³, so a limit 1000 times finer gives 10⁹ times as many, here within
    // 5%.
    EXPECT_NEAR(count_to(group, 2e-4) / count_to(group, 0.2), 1e9, 5e7) << group;
  }
}

}  // namespace
}  // namespace korvan::testing
