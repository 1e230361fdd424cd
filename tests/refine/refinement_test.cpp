// The course of the cycles, on the example.

#include <gmock/gmock.h>

#include <map>

#include "run/numbers.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

std::string example_with(const std::string& cards) {
  return replaced(project_file("examples/serinamide.ins"), "\nHKLF", '\n' + cards + "\nHKLF");
}

std::string example_reflections() { return project_file("examples/serinamide.hkl"); }

/// wR2, the cycle, the data, and the parameters of the cycle and in all, for each pass.
std::vector<std::vector<double>> passes_of(const RunResult& run) {
  std::vector<std::vector<double>> passes;
  for (const std::string& line : lines_of(run.listing)) {
    if (line.starts_with(" wR2 =") && line.ends_with("parameters"))
      passes.push_back(numbers_after(line, "="));
  }
  return passes;
}

TEST(Refinement, TheResultsFileStartsWhereTheRunEnded) {
  const RunResult first = run_job(example_with("EXTI"), example_reflections());
  const RunResult second = run_job(first.results, example_reflections());
  EXPECT_NEAR(passes_of(second).front()[0], passes_of(first).back()[0], 1.5e-4);
  EXPECT_EQ(passes_of(second).back()[4], passes_of(first).back()[4]);
}

TEST(Refinement, OneThreadAndEightAgreeToRounding) {
  const std::string instructions = example_with("MERG 0");
  std::string many_blocks;
  for (int copy = 0; copy < 8; ++copy) {
    many_blocks +=
        simulate_reflections(read_model(project_file("examples/simulation/truth.ins")), {.seed = copy + 1U});
  }
  const Model one = read_model(run_job(instructions, many_blocks, 1).results);
  const Model eight = read_model(run_job(instructions, many_blocks, 8).results);
  for (AtomIndex i = 0; i < one.atoms.size(); ++i) {
    EXPECT_THAT(eight.atoms[i].current_values,
                ::testing::Pointwise(::testing::DoubleNear(1.1e-5), one.atoms[i].current_values));
  }
}

TEST(Refinement, TimeCountsFromTheStartOfTheRun) {
  EXPECT_EQ(passes_of(run_job(example_with("L.S. 3\nTIME 600"), example_reflections())).size(), 4);
  EXPECT_EQ(passes_of(run_job(example_with("L.S. 3\nTIME 0"), example_reflections())).size(), 2);
}

TEST(Refinement, BlocAlternatesAndKeepsTheEsdsOfEarlierBlocks) {
  const RunResult whole = run_job(example_with("L.S. 12"), example_reflections());
  const RunResult blocked = run_job(example_with("L.S. 24\nBLOC 1\nBLOC -2"), example_reflections());
  const std::vector<std::vector<double>> passes = passes_of(blocked);
  EXPECT_EQ(passes[0][3] + passes[1][3] - 1, passes[0][4]);
  EXPECT_EQ(passes[2][3], passes[0][3]);
  EXPECT_NEAR(passes.back()[0], passes_of(whole).back()[0], 2e-4);

  const std::string first_atom = blocked.listing.substr(blocked.listing.find("Ueq\n\n") + 5);
  const std::vector<double> esds = numbers_after('|' + lines_of(first_atom)[1], "|");
  EXPECT_GT(esds[1], 0);
  EXPECT_GT(esds[5], 0);
}

TEST(Refinement, StirAdmitsDataAndAnisWaitsForItsCycle) {
  const std::vector<std::vector<double>> passes =
      passes_of(run_job(example_with("L.S. 4 2\nSTIR 1.3 0.1"), example_reflections()));
  EXPECT_LT(passes[0][2], passes[1][2]);
  EXPECT_LT(passes[3][2], passes[4][2]);
  EXPECT_EQ(passes[0][3], passes[1][3]);
  EXPECT_GT(passes[2][3], 2 * passes[1][3] - 10);
}

TEST(Refinement, TheFreeRSetStaysOutOfTheCycles) {
  const double all = passes_of(run_job(example_with("L.S. 1"), example_reflections()))[0][2];
  const RunResult run = run_job(example_with("L.S. 6 -10"), example_reflections());
  const double test_count = numbers_after(run.results, "REM R1(Free) =").back();
  EXPECT_EQ(test_count, std::floor(all / 10));
  EXPECT_EQ(passes_of(run)[0][2], all - test_count);
}

// A free variable, or an atom's own sof, may refine so far that an occupancy turns negative. The run keeps
// it, and the results file that holds it is refused when it is read; the run says so, once, with the final
// model.
TEST(Refinement, WarnsOfEachNegativeOccupancyThatItWrites) {
  const std::string crystal =
      "TITL occupancies\nCELL 1 10 8 12 90 120 90\nZERR 1\nSFAC C H N O\nUNIT 4 4 4 4\nL.S. 4\nFVAR 1 0.9\n";
  // The displacements are fixed, so that only occupancies can make up for an atom of the wrong element.
  const std::string oxygen = "O1 4 0.25 0.3 0.4 11 10.03\n";
  const std::string nitrogen = "N2 3 0.35 0.2 0.15 11 10.025\n";
  const std::string truth = "C1 1 0.1 0.2 0.3 11 10.02\n" + oxygen + nitrogen + "C3 1 0.6 0.1 0.7 11 10.03\n";
  const std::string data = simulate_reflections(read_model(crystal + truth), {.resolution = 1.2});
  struct Case {
    std::string what, from, to;
    std::string atom;       ///< the one with a negative occupancy, if any
    int free_variable = 0;  ///< the one that gives it, if any
  };
  const Case cases[] = {
      {"too light an atom for O1, and another beside it", oxygen,
       "PART 1\nO1 1 0.25 0.3 0.4 21 10.03\nPART 2\nO1 4 10.3 10.33 10.44 -21 10.03\nPART 0\n", "O1_b", 2},
      {"too heavy an atom for N2, and another beside it", nitrogen,
       "PART 1\nN2 4 0.35 0.2 0.15 21 10.025\nPART 2\nN2 3 10.4 10.23 10.19 -21 10.025\nPART 0\n", ""},
      {"too heavy an atom for N2, and one on its site that refines its own sof", nitrogen,
       "N2 4 0.35 0.2 0.15 11 10.025\nC9 1 10.35 10.2 10.15 0.2 10.025\n", "C9"},
  };
  for (const auto& [what, from, to, atom, free_variable] : cases) {
    SCOPED_TRACE(what);
    const RunResult run = run_job(crystal + replaced(truth, from, to), data);
    ASSERT_EQ(run.status, 0) << run.console;
    const std::size_t warning = run.console.find(" ** Warning: negative occupancy");
    if (atom.empty()) {
      EXPECT_EQ(warning, std::string::npos) << run.console;
      continue;
    }
    if (warning == std::string::npos) {
      ADD_FAILURE() << "no warning for " << atom << '\n' << run.console;
      continue;
    }
    const std::string line = run.console.substr(warning, run.console.find('\n', warning) - warning);
    EXPECT_THAT(run.listing, HasSubstr('\n' + line + '\n'));
    EXPECT_EQ(run.console.find("negative occupancy", warning + line.size()), std::string::npos)
        << "only once";

    const std::vector<double> numbers = numbers_after(line, "occupancy");
    const std::vector<std::string> words = words_of(line);
    EXPECT_EQ(words.at(7), atom);
    if (free_variable > 0) {
      EXPECT_THAT(line, HasSubstr(fmt::format(" for atom {} from free variable {} **", atom, free_variable)));
      const double value = numbers_after(run.results, "FVAR").at(free_variable - 1);
      EXPECT_NEAR(numbers.at(0), 1 - value, 1.5e-5);  // the atom is coded -21
    } else {
      EXPECT_THAT(line, ::testing::EndsWith(fmt::format(" for atom {} **", atom)));
      const std::string model = run.results.substr(0, run.results.find("HKLF"));
      EXPECT_NEAR(numbers.at(0), numbers_after(model, '\n' + atom + ' ').at(4), 1.5e-5);
    }
    EXPECT_LT(numbers.at(0), 0);
    EXPECT_THAT(run_job(run.results, data).console,
                HasSubstr("NEGATIVE OCCUPANCY FOR ATOM " + atom.substr(0, 2)));
  }
}

/// A coordinate of 4 to 5 is a place some cells away, where the refinement leaves the atom.
TEST(Refinement, AtomsGivenSomeCellsAwayRefineAsAtHome) {
  const std::string home = project_file("examples/serinamide.ins");
  // Each atom refines toward the cell in one coordinate and away from it in another: C2 to x 0.089 and
  // y 0.120, N1 to y 0.144 and z 0.397, C5 to z 0.262.
  std::string away = replaced(home, "C2    1    0.091    0.119", "C2    1    4.091    4.119");
  away = replaced(away, "N1    3    0.159    0.148    0.397", "N1    3    0.159   -4.852   -4.603");
  away = replaced(away, "C5    1    0.326    0.214    0.254", "C5    1    0.326    0.214   -4.746");
  const RunResult at_home = run_job(home, example_reflections());
  const RunResult far = run_job(away, example_reflections());
  ASSERT_EQ(far.status, 0) << far.console;
  EXPECT_NEAR(numbers_after(far.results, "REM R1 =")[0], numbers_after(at_home.results, "REM R1 =")[0], 1e-4);
  const Model expected = read_model(at_home.results);
  const Model refined = read_model(far.results);
  const std::map<std::string, Fractional> cells_away = {
      {"C2", {4, 4, 0}}, {"N1", {0, -5, -5}}, {"C5", {0, 0, -5}}};
  for (AtomIndex i = 0; i < expected.atoms.size(); ++i) {
    // The methyl group may end up turned by a third, its hydrogen atoms named round.
    if (expected.is_hydrogen(expected.atoms[i])) continue;
    const std::string name = expected.atoms[i].name.text();
    const Fractional offset = cells_away.contains(name) ? cells_away.at(name) : Fractional();
    EXPECT_LT((refined.atoms[i].position() - offset - expected.atoms[i].position()).cwiseAbs().maxCoeff(),
              1e-4)
        << name;
  }
}

/// The example's reflections, each Fo² and σ times `factor`.
std::string example_reflections_times(double factor) {
  std::string file;
  for (const std::string& line : lines_of(example_reflections())) {
    const auto column = [&line](std::size_t first, std::size_t width) {
      return std::stod(line.substr(first, width));
    };
    const Miller hkl = {static_cast<int>(column(0, 4)), static_cast<int>(column(4, 4)),
                        static_cast<int>(column(8, 4))};
    if (hkl == Miller()) break;
    file += reflection_line(hkl, column(12, 8) * factor, column(20, 8) * factor);
  }
  return file;
}

/// Data on the scale of Fc² give a scale of 1, which must refine and be written as any other. 1.00000 on FVAR
/// would read as no scale given, and the weights would change with it.
TEST(Refinement, AScaleThatRefinesTo1StaysAScale) {
  const double scale = numbers_after(run_job(example_with(""), example_reflections()).results, "FVAR").at(0);
  const std::string data = example_reflections_times(1 / squared(scale));
  const RunResult run = run_job(example_with(""), data);
  ASSERT_EQ(run.status, 0) << run.console;
  const double refined = numbers_after(run.results, "FVAR").at(0);
  EXPECT_NEAR(refined, 1, 1.5e-5);
  EXPECT_NE(refined, 1);
  EXPECT_LT(std::abs(numbers_after(run.listing, "Maximum =").at(0)), 0.01);  // converged

  const RunResult again =
      run_job(replaced(replaced(run.results, "L.S. 8", "L.S. 0"), "\nACTA\n", "\n"), data);
  EXPECT_EQ(numbers_after(again.results, "FVAR"), numbers_after(run.results, "FVAR"));
  EXPECT_EQ(numbers_after(again.results, "REM R1 ="), numbers_after(run.results, "REM R1 ="));
  EXPECT_EQ(numbers_after(again.results, "\nWGHT"), numbers_after(run.results, "\nWGHT"));
}

TEST(Refinement, FullMatrixEndsAt3750Parameters) {
  std::string atoms;
  for (int i = 0; i < 938; ++i)
    atoms += fmt::format("C{} 1 {:.2f} {:.2f} {:.2f}\n", i, i % 10 * 0.1, i / 10 % 10 * 0.1, i / 100 * 0.1);
  const RunResult run =
      run_job("CELL 1 40 40 40 90 90 90\nZERR 1\nLATT -1\nSFAC C\nUNIT 938\nL.S. 1\n" + atoms,
              reflection_line({1, 2, 3}, 10, 1));
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.listing, HasSubstr("  3753 l.s. parameters for cycle    1  - use BLOC"));
  EXPECT_THAT(run.console, HasSubstr("** TOO MANY PARAMETERS - MAXIMUM ALLOWED  3750 **"));
}

}  // namespace
}  // namespace korvan::testing
