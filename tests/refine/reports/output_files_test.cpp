#include <gmock/gmock.h>

#include "refine/pass/twin_component_line.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pointwise;
using ::testing::StartsWith;

const std::string crystal = "TITL files\nCELL 1 10 8 12 90 120 90\nZERR 1\nSFAC C H O\nUNIT 4 4 4\n";
const std::string atoms = R"(RESI ALA 7
CA 1 0.1 0.2 0.3 11 0.02 0.03 0.04 0.001 0.002 0.003
AFIX 3 1.05
HA 2 0.2 0.2 0.3 11 -1.2
AFIX 0
PART 2
O 3 0.5 0.505 0 21 10.04
PART 0
RESI 0
O1W 3 0.7 0.1 0.6 -21 0.05
)";

std::string reflections() {
  return simulate_reflections(read_model(crystal + "FVAR 1 0.6\n" + atoms), {.resolution = 1.5});
}

TEST(ResultsFile, HoldsTheCardsWithTheModelInTheirPlace) {
  const RunResult run = run_job(
      crystal + "FVAR 2 0.6 1 2 3 4 5 6\nSWAT 0.5 3\nWGHT 0.05 0 0 1\nREM kept\n" + atoms, reflections());
  EXPECT_THAT(run.results, StartsWith(crystal + R"(REM kept
WGHT    0.050000    0.000000    0.000000    1.000000
SWAT    0.500000    3.0000
FVAR       2.00000   0.60000   1.00000   2.00000   3.00000   4.00000   5.00000
FVAR       6.00000
RESI ALA 7
CA    1    0.100000    0.200000    0.300000    11.00000    0.02000    0.03000 =
         0.04000    0.00100    0.00200    0.00300
AFIX   3  1.0500
HA    2    0.200000    0.200000    0.300000    11.00000   -1.20000
AFIX   0
PART 2
O     3    0.500000    0.500000    0.000000    21.00000   10.04000
PART 0
RESI 0
O1W   3    0.700000    0.100000    0.600000   -21.00000    0.05000
HKLF 4
)" + " \nREM  files\nREM R1 ="));
}

/// The atom lines of a results file, each with its name and its sof as written.
std::vector<std::pair<std::string, std::string>> written_sofs(std::string_view results) {
  const std::size_t first_atom = results.find("\nFVAR") + 1;
  std::vector<std::pair<std::string, std::string>> sofs;
  for (const std::string& line : lines_of(results.substr(first_atom, results.find("\nHKLF") - first_atom))) {
    const std::vector<std::string> words = words_of(line);
    const bool card = words.empty() || words[0] == "FVAR" || words[0] == "PART" || words[0] == "AFIX";
    if (!card && words.size() >= 6) sofs.emplace_back(words[0], words[5]);
  }
  return sofs;
}

// The results file, run again without refinement, gives the model that it holds: each atom has the sof on its
// line, and R1 stays. A PART or AFIX that gives a sof for the atoms below it must not give it again when it
// is read back.
TEST(ResultsFile, GivesBackTheSofOfEachAtom) {
  const std::string heavy_atoms = R"(C1 1 0.1 0.2 0.3 11 0.02
{}
O1 3 0.25 0.3 0.4 11 0.03
C2 1 0.35 0.2 0.15 11 0.025
{}
O2 3 0.6 0.1 0.7 11 0.03
)";
  const std::string truth =
      crystal + "FVAR 1 0.8\n" + fmt::format(fmt::runtime(heavy_atoms), "PART 1", "PART 0");
  const std::string data = simulate_reflections(read_model(truth), {.resolution = 1.2});
  struct Case {
    std::string before, after;
    std::string written;  ///< what the results file holds of `before`, or nothing
  };
  const Case cases[] = {
      {"PART 1 0.5", "PART 0", "PART 1"},  // the atoms below refine their own sof
      {"PART 1 0.5 ! minor site", "PART 0", "PART 1 ! minor site"},
      {"PART 2 =\n 0.5", "PART 0", "PART 2"},
      {"PART -1 0.7", "PART 0", "PART -1"},
      {"PART 1 10.5", "PART 0", "PART 1 10.5"},
      {"PART 1 21", "PART 0", "PART 1 21"},
      {"AFIX 0 0.01 0.5 0.03", "AFIX 0", ""},
      {"AFIX 0 0.01 0.6 0.03\nPART 1 0.5", "PART 0\nAFIX 0", "PART 1"},
  };
  for (const auto& [before, after, written] : cases) {
    SCOPED_TRACE(before);
    const ScratchJob refined(
        crystal + "L.S. 3\nFVAR 1 0.8\n" + fmt::format(fmt::runtime(heavy_atoms), before, after), data);
    const RunResult run = refined.run();
    ASSERT_EQ(run.status, 0) << run.console;
    const std::string first_line_of_before = before.substr(0, before.find('\n'));
    if (!written.empty()) {
      EXPECT_THAT(run.results, HasSubstr('\n' + written + '\n'));
    }
    if (written != first_line_of_before) {
      EXPECT_THAT(run.results, Not(HasSubstr(first_line_of_before)));
    }

    const RunResult again = run_job(replaced(run.results, "L.S. 3", "L.S. 0"), data);
    ASSERT_EQ(again.status, 0) << again.console;
    EXPECT_EQ(written_sofs(run.results).size(), 4);
    EXPECT_EQ(written_sofs(again.results), written_sofs(run.results));
    EXPECT_THAT(numbers_after(again.results, "REM R1 ="),
                Pointwise(DoubleNear(2e-4), numbers_after(run.results, "REM R1 =")));  // the file rounds
  }
}

// Hydrogen atoms that HFIX generates on a methyl group of two sites take half the sof of their parent, which
// is not the sof of the PART they stand in. Such a PART is written without its sof, lest it replace theirs.
TEST(ResultsFile, GivesBackTheSofsOfRidingAtomsUnderAPartSof) {
  const std::string model = R"(C1 1 0.1 0.2 0.3 11 0.02
O1 3 0.1 0.35 0.35 11 0.03
{}
C2 1 0.25 0.2 0.3 11 0.025
PART 0
O2 3 0.6 0.1 0.7 11 0.03
)";
  const std::string fvar = "FVAR 1 0.8 0.7\n";
  const std::string data = simulate_reflections(
      read_model(crystal + fvar + fmt::format(fmt::runtime(model), "PART 1 21")), {.resolution = 1.2});
  struct Case {
    std::string part, hfix;
    std::string written, hydrogen_sof;  ///< the PART and the sof of H2A in the results file
  };
  const Case cases[] = {
      {"PART 1 21", "HFIX 123 C2", "PART 1", "20.50000"},
      {"PART 1 21", "HFIX 127 C2", "PART 1", "20.50000"},
      {"PART 1 -21", "HFIX 123 C2", "PART 1", "-20.50000"},
      {"PART 2 10.5", "HFIX 123 C2", "PART 2", "10.25000"},
      {"PART 1 11", "HFIX 123 C2", "PART 1", "10.50000"},
      {"PART 1 30.75", "HFIX 123 C2", "PART 1", "30.37500"},
      {"PART 1 21", "HFIX 137 C2", "PART 1 21", "21.00000"},  // every atom has the PART's sof
  };
  for (const auto& [part, hfix, written, hydrogen_sof] : cases) {
    SCOPED_TRACE(part + " with " + hfix);
    const RunResult run =
        run_job(crystal + "L.S. 2\n" + hfix + '\n' + fvar + fmt::format(fmt::runtime(model), part), data);
    ASSERT_EQ(run.status, 0) << run.console;
    EXPECT_THAT(run.results, HasSubstr('\n' + written + "\nC2 "));
    const std::vector<std::pair<std::string, std::string>> sofs = written_sofs(run.results);
    ASSERT_EQ(sofs.size(), hfix.starts_with("HFIX 12") ? 10 : 7);
    EXPECT_EQ(sofs[3].second, hydrogen_sof) << sofs[3].first;

    const RunResult again = run_job(replaced(run.results, "L.S. 2", "L.S. 0"), data);
    ASSERT_EQ(again.status, 0) << again.console;
    EXPECT_EQ(written_sofs(again.results), sofs);
    EXPECT_THAT(numbers_after(again.results, "REM R1 ="),
                Pointwise(DoubleNear(2e-4), numbers_after(run.results, "REM R1 =")));  // the file rounds
  }
}

TEST(PdbFile, HasCartesianAtomsResiduesAndWater) {
  const ScratchJob job(crystal + "WPDB\nFVAR 1 0.6\n" + atoms, reflections());
  job.run();
  EXPECT_EQ(job.read("job.pdb"), R"(CRYST1   10.000    8.000   12.000  90.00 120.00  90.00
SCALE1      0.100000  0.000000  0.057735       0.000000
SCALE2      0.000000  0.125000  0.000000       0.000000
SCALE3      0.000000  0.000000  0.096225       0.000000
ATOM      1 CA   ALA     7      -0.800   1.600   3.118 1.000  2.82           C
ANISOU    1 CA   ALA     7      373    300    400     29   -208     10       C
ATOM      2  O  BALA     7       5.000   4.000   0.000 0.600  3.16           O
ATOM      3 O1W  HOH     8       3.400   0.800   6.235 0.400  3.95           O
)");
}

// A cell of some hundred Å puts an atom given cells away beyond the columns of a coordinate, and a large U
// beyond those of B. The format has no wider field, so the run says so.
TEST(PdbFile, NamesTheFirstAtomBeyondItsColumns) {
  const std::string cell = "TITL far\nCELL 1 300 300 300 90 90 90\nZERR 1\nSFAC C\nUNIT 4\nWPDB\n";
  const std::pair<std::string, std::string> cases[] = {
      {"C1 1 0.1 0.1 0.1 11 0.05\nC2 1 0.2 0.2 0.2 11 0.05\n", ""},
      {"C1 1 0.1 0.1 0.1 11 0.05\nC2 1 -4.1 0.2 0.2 11 0.05\nC3 1 0.3 0.3 -4.2 11 0.05\n",
       " ** Warning: 2 atoms of the PDB file with asterisks for coordinates or B, the first C2 **"},
      {"C1 1 0.1 0.1 0.1 11 -4 -4 -4 0 0 0\n",
       " ** Warning: 1 atom of the PDB file with asterisks for coordinates or B, the first C1 **"},
  };
  for (const auto& [model_lines, warning] : cases) {
    SCOPED_TRACE(model_lines);
    const ScratchJob job(cell + model_lines,
                         reflection_line({1, 0, 0}, 10, 1) + reflection_line({0, 1, 0}, 10, 1));
    const RunResult run = job.run();
    ASSERT_EQ(run.status, 0) << run.console;
    const bool asterisks = job.read("job.pdb").find('*') != std::string::npos;
    EXPECT_EQ(asterisks, !warning.empty());
    if (warning.empty()) {
      EXPECT_THAT(run.console, Not(HasSubstr("PDB file")));
    } else {
      EXPECT_THAT(run.console, HasSubstr(warning));
      EXPECT_THAT(run.listing, HasSubstr(warning));
    }
  }
}

TEST(MatrixFile, HoldsEveryParameterAndTheWholeTriangle) {
  const ScratchJob job(crystal + "L.S. 2\nMORE -1\nFVAR 1 0.6\n" + atoms, reflections());
  job.run();
  const std::string file = job.read("job.mat");
  EXPECT_THAT(file, HasSubstr("\n    15 Parameters refined in final cycle\n"));
  EXPECT_THAT(file, HasSubstr("    U12 CA_7\n"));

  std::string triangle = file.substr(file.find("      120 Correlation matrix elements"));
  triangle.erase(0, triangle.find('\n'));
  std::erase(triangle, '\n');
  ASSERT_EQ(triangle.size(), 8 * 120);
  for (std::size_t row = 0, place = 0; row < 15; place += 15 - row++)
    EXPECT_EQ(triangle.substr(8 * place, 8), " 1.00000");
}

TEST(TwinComponentLines, ShareTheCalculatedIntensityOut) {
  EXPECT_EQ(twin_component_line({1, -2, 10}, 120, 1.5, std::array{100.256, -1.0}),
            "1 -2 10 120. 1.5 100.26 -1. \n");
  EXPECT_EQ(twin_component_line({1, 2, 3}, 2e8, 1.6, std::array{3.0}), "1 2 3 200000000. 2. 3. \n");
  // Numbers beyond the fields of the layout are written in full.
  EXPECT_EQ(twin_component_line({-1000, 2, 3}, 1e8, 1.6, std::array{-1e7}),
            "-1000 2 3 100000000. 1.6 -10000000. \n");
  EXPECT_EQ(twin_component_line({1, 2, 3}, 2e10, 1.6, std::array{3.0}), "1 2 3 20000000000. 2. 3. \n");

  const std::string model = crystal + "LIST 7\nBASF 0.25\nFVAR 2 0.6\n" + atoms;
  const ScratchJob job(model + "HKLF 5\n",
                       reflection_line({2, 1, 0}, 40, 2, -2) + reflection_line({1, 1, 1}, 40, 2, 1));
  job.run();
  const auto intensity = [&](const Miller& hkl) {
    return std::norm(structure_factor(read_model(replaced(model, "0.505", "0.5")), hkl));
  };
  EXPECT_THAT(numbers_after('|' + job.read("job.fcf"), "|"),
              ::testing::Pointwise(
                  ::testing::DoubleNear(0.011),
                  {1.0, 1.0, 1.0, 10.0, 0.5, 0.75 * intensity({1, 1, 1}), 0.25 * intensity({2, 1, 0})}));
}

}  // namespace
}  // namespace korvan::testing
