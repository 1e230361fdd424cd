#include <gmock/gmock.h>

#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

/// The example with `count` more free variables, on cards that keep within their 80 columns.
std::string with_free_variables(std::size_t count) {
  std::string cards;
  while (count > 0) {
    const std::size_t on_card = std::min<std::size_t>(count, 1254);
    count -= on_card;
    cards += "FVAR";
    for (std::size_t i = 0; i < on_card; ++i) cards += (i % 38 == 37 ? " =\n 1" : " 1");
    cards += '\n';
  }
  return replaced(project_file("examples/serinamide.ins"), "\nFVAR 1\n", "\nFVAR 1\n" + cards);
}

TEST(SetUp, TheDensitySearchForHydrogenAtomsMustFitInArrayA) {
  // The example takes 1,259 of the 2,000,000 words of A. The points on the circles of its methyl and hydroxy
  // groups take 2 × 120 words after them, and 130 are to be left.
  const std::size_t room = 2'000'000 - 1'259 - 2 * 120 - 130;
  const std::string reflections = project_file("examples/serinamide.hkl");

  const RunResult too_many = run_job(with_free_variables(room + 1), reflections);
  EXPECT_EQ(too_many.status, 1);
  EXPECT_THAT(too_many.console, HasSubstr("** ARRAY A TOO SMALL FOR THIS PROBLEM **"));

  // With one word fewer the search is made, and it is the free variables, refined as parameters, that stop
  // the run.
  const RunResult fitting = run_job(with_free_variables(room), reflections);
  EXPECT_THAT(fitting.listing, HasSubstr(" Difference electron density (eA^-3x100) at 15 degree intervals"));
  EXPECT_THAT(fitting.console, HasSubstr("** TOO MANY PARAMETERS - MAXIMUM ALLOWED  3750 **"));
}

}  // namespace
}  // namespace korvan::testing
