/*
 * Runs the program behind $KORVAN in a shell and disturbs it with a stop file, a kill, a file size
 * limit, a directory in an output's place or a second run in the same folder. example_with sets
 * cards ahead of HKLF in the example, in_third_cycle times the disturbance by the growing listing,
 * and expect_model_that_runs_again feeds the results into a new job.
 */
#include <gmock/gmock.h>

#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

constexpr std::size_t atoms_of_example = 20;

ScratchJob example_with(const std::string& cards) {
  return {replaced(project_file("examples/serinamide.ins"), "\nHKLF", '\n' + cards + "\nHKLF"),
          project_file("examples/serinamide.hkl")};
}

/// Starts the job in the background, and runs `then` once it has reached its third cycle.
std::string in_third_cycle(const std::string& then) {
  // kill -0 sends no signal and only asks whether the job still lives, so a job that ends before
  // cycle 3 breaks the loop instead of leaving it to wait forever. The closing wait gives the
  // shell the job's exit status.
  return "\"$KORVAN\" job & until grep -qs 'before cycle   3' job.lst; do kill -0 $! || break; sleep 0.01; "
         "done; " +
         then + "; wait $!";
}

void expect_model_that_runs_again(const std::string& results) {
  ASSERT_EQ(read_model(results).atoms.size(), atoms_of_example);
  const RunResult again =
      run_job(replaced(results, "\nHKLF", "\nL.S. 2\nHKLF"), project_file("examples/serinamide.hkl"));
  EXPECT_EQ(again.status, 0) << again.console;
}

TEST(Interruption, TheStopFileEndsTheCyclesAndIsDeleted) {
  const ScratchJob job = example_with("L.S. 1000000");
  const RunResult run = job.run_shell(in_third_cycle("touch job.fin"));
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(std::filesystem::exists(job.folder() / "job.fin"));
  EXPECT_THAT(job.read("job.cif"), HasSubstr("_geom_bond_distance"));
}

TEST(Interruption, AKillLeavesAWholeModel) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const ScratchJob job = example_with("L.S. 1000000\nWPDB -1");
    const RunResult run = job.run_shell(in_third_cycle("kill -KILL $!"));
    // A shell reports death by signal n as 128 + n, here 137 for SIGKILL.
    EXPECT_EQ(run.status, 128 + 9);
    expect_model_that_runs_again(run.results);
    EXPECT_EQ(lines_of(job.read("job.pdb")).size(), 4 + atoms_of_example);
  }
}

TEST(Interruption, AFullDiskInALaterCycleLeavesTheLastModel) {
  // The limit holds for each file by itself. Status 1, not 128 plus a signal number, shows that
  // the program ended itself after the failed write.
  const RunResult run = example_with("L.S. 1000").run_shell("ulimit -f 60; \"$KORVAN\" job");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.console, HasSubstr("before cycle   3"));
  EXPECT_THAT(run.console, HasSubstr("** CANNOT WRITE FILE job.lst **"));
  expect_model_that_runs_again(run.results);
}

TEST(Interruption, AnOutputFileThatCannotBeMadeIsNamed) {
  // A directory cannot be opened for writing, whatever rights the user has.
  const RunResult run = example_with("").run_shell("mkdir job.cif; \"$KORVAN\" job");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.console, HasSubstr("  CANNOT OPEN FILE job.cif"));
}

TEST(Interruption, TwoRunsOfOneJobAtOnceBothFinishWithAWholeModel) {
  const ScratchJob job = example_with("L.S. 10");
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The status is 0 only if both runs succeed: a failure of the second skips the wait, which
    // otherwise returns the status of the first.
    const RunResult run = job.run_shell("\"$KORVAN\" job >first.out & \"$KORVAN\" job && wait $!");
    ASSERT_EQ(run.status, 0) << run.console << job.read("first.out");
    expect_model_that_runs_again(run.results);
  }
}

TEST(Repeatability, TwoJobsInOneFolderAtOnceGiveTheSameBytes) {
  const ScratchJob job = example_with("WPDB -2\nMERG 0\nBUMP\nSIMU");
  std::string many_blocks;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    many_blocks +=
        simulate_reflections(read_model(project_file("examples/simulation/truth.ins")), {.seed = seed});
  }
  job.write("job.hkl", many_blocks);
  const RunResult run = job.run_shell(
      "cp job.ins two.ins; cp job.hkl two.hkl; \"$KORVAN\" two & \"$KORVAN\" job && wait $!", 4);
  ASSERT_EQ(run.status, 0);
  for (const std::string extension : {".res", ".pdb"})
    EXPECT_EQ(job.read("two" + extension), job.read("job" + extension));
  // These files carry the job's name in their data_ line, so it is made equal before the
  // comparison.
  for (const std::string extension : {".cif", ".fcf"}) {
    EXPECT_EQ(replaced(job.read("two" + extension), "data_two", "data_job"), job.read("job" + extension));
  }
}

}  // namespace
}  // namespace korvan::testing
