// The course of the cycles, on the example.

#include <gmock/gmock.h>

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
