/*
 * Refines a measured crystal and compares the outcome with numbers computed elsewhere. The fixture
 * loads the reflections and a text of named rows, which expected_numbers looks up; one test checks
 * agreement factors, values and esds, the other the places of generated hydrogen atoms.
 */
#include <gmock/gmock.h>

#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

class Glycylalanine : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so the files below are read
    // only when none is missing.
    const auto missing =
        missing_measured_files({"glyala.ins", "riding.ins", "glyala.hkl", "glyala.expected"});
    if (missing) GTEST_SKIP() << *missing;
    expected = *measured_file("glyala.expected");
    reflections = *measured_file("glyala.hkl");
  }

  std::vector<double> expected_numbers(const std::string& row) const {
    // The blank ends the row name, so that "atom C1" cannot match a row that starts with "atom
    // C10".
    return numbers_after(expected, row + ' ');
  }

  std::string expected;
  std::string reflections;
};

/// The esds of x, y, z and U under an atom of the final table.
std::vector<double> listed_esds(const std::string& listing, const AtomRecord& atom) {
  // The search starts at the table's heading, since atom names may also begin lines further up.
  // The esds stand on the line after the atom's own, within the 120 characters taken from its end.
  const std::size_t row = listing.find('\n' + atom.name.text() + "   ", listing.find(" ATOM      "));
  const std::vector<double> numbers = numbers_after(listing.substr(listing.find('\n', row + 1), 120), "\n ");
  // The first number of that line is no esd of a quantity and is passed over. The sof is then
  // dropped, which leaves one number fewer than quantity_count, as in the expected rows.
  std::vector<double> esds(numbers.begin() + 1,
                           numbers.begin() + 1 + static_cast<int>(atom.quantity_count()));
  esds.erase(esds.begin() + quantity::sof);
  return esds;
}

TEST_F(Glycylalanine, ReachesTheIndependentlyComputedMinimum) {
  const RunResult run = run_job(*measured_file("glyala.ins"), reflections);
  ASSERT_EQ(run.status, 0);
  EXPECT_THAT(run.results, ::testing::HasSubstr("REM    131 parameters refined using      0 restraints"));
  const std::vector<double> r1 = numbers_after(run.results, "REM R1 =");
  EXPECT_NEAR(r1[0], expected_numbers("r1_strong")[0], 1e-4);
  EXPECT_EQ(r1[1], expected_numbers("strong_reflections")[0]);
  EXPECT_NEAR(r1[r1.size() - 2], expected_numbers("r1_all")[0], 1e-4);
  EXPECT_NEAR(numbers_after(run.listing, " wR2 =")[0], expected_numbers("wr2")[0], 1e-4);
  EXPECT_NEAR(numbers_after(run.listing, "GooF = S =")[0], expected_numbers("goof")[0], 0.002);

  for (const AtomRecord& atom : read_model(run.results).atoms) {
    const std::vector<double> values = expected_numbers("atom " + atom.name.text());
    const std::vector<double> esds = expected_numbers("esd " + atom.name.text());
    const std::vector<double> listed = listed_esds(run.listing, atom);
    ASSERT_EQ(listed.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      constexpr double last_digit = 5e-6;
      // The expected rows have no sof, so from its index on the atom's values are read one place
      // further.
      EXPECT_NEAR(atom.current_values[i < quantity::sof ? i : i + 1], values[i], 0.1 * esds[i])
          << atom.name.text();
      // The listing is rounded, hence the absolute term: an esd of 0.0002 may differ by 4e-6 +
      // 5e-6 = 9e-6.
      EXPECT_NEAR(listed[i], esds[i], 0.02 * esds[i] + last_digit) << atom.name.text();
    }
  }
}

TEST_F(Glycylalanine, GeneratedHydrogenAtomsLieNearTheFreelyRefinedOnes) {
  const RunResult run = run_job(*measured_file("riding.ins"), reflections);
  EXPECT_THAT(run.results, ::testing::HasSubstr("REM     93 parameters"));
  const Model model = read_model(run.results);
  ASSERT_EQ(model.atoms.size(), 20);
  for (const AtomRecord& atom : model.atoms) {
    if (!model.is_hydrogen(atom)) continue;
    // Names need not agree between the two models, so the closest of the ten refined atoms counts.
    // With none within 1, the start value remains and fails the limit of 0.15.
    double nearest = 1;
    for (const char* name : {"H1A", "H1B", "H1C", "H2A", "H2B", "H5", "H6", "H8A", "H8B", "H8C"}) {
      const std::vector<double> free = expected_numbers(std::string("atom ") + name);
      nearest = std::min(nearest, model.cell.distance(atom.position(), {free[0], free[1], free[2]}));
    }
    EXPECT_LT(nearest, 0.15) << atom.name.text();
  }
}

}  // namespace
}  // namespace korvan::testing
