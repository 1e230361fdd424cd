// Whatever is in a job's files, the run ends in a finished job or in a message.

#include <gmock/gmock.h>

#include <filesystem>
#include <random>

#include "support/cif_reader.h"
#include "support/read_job.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The program's message when a refinement diverges, without the "** " that expect_ending puts
// before it.
const std::string unstable = "REFINEMENT UNSTABLE";
const std::string finishes;

std::string example() {
  // The line end before HKLF ties the match to the start of a line. `replaced` throws when the
  // text is not found, so a change in the example file cannot quietly turn a case into an
  // unaltered job.
  return replaced(project_file("examples/serinamide.ins"), "\nHKLF", "\nL.S. 3\nHKLF");
}
std::string example_data() { return project_file("examples/serinamide.hkl"); }

std::string with_cards(const std::string& cards) {
  // Starts from example(), so the new cards come after its L.S. line and before HKLF.
  return replaced(example(), "\nHKLF", '\n' + cards + "\nHKLF");
}

/// Without its hydrogen atoms, which would object to a spoilt geometry first.
std::string bare(std::string instructions) {
  // `replaced` changes one place at a time. The loop ends because a line turned into a remark no
  // longer matches.
  while (instructions.find("\nHFIX") != std::string::npos)
    instructions = replaced(instructions, "\nHFIX", "\nREM");
  return instructions;
}

std::string random_bytes() {
  // The fixed seed gives the same bytes in every run, so that a failure can be repeated.
  std::mt19937 random(1);
  std::string bytes(5000, ' ');
  std::ranges::generate(bytes, [&] { return static_cast<char>(random()); });
  return bytes;
}

std::string every_intensity(const std::string& fields) {
  std::string reflections;
  // Keeps the three indices of four columns each. `fields` must therefore be 16 characters, eight
  // for the intensity and eight for its σ; whatever else the line held is dropped.
  for (const std::string& line : lines_of(example_data())) reflections += line.substr(0, 12) + fields + '\n';
  return reflections;
}

std::string first_reflections(std::size_t count) {
  // `count` must not exceed the number of lines, which `first` does not check. The vector is a
  // temporary, and the span into it is used up within this expression.
  return fmt::format("{}\n",
                     fmt::join(std::span<const std::string>(lines_of(example_data())).first(count), "\n"));
}

/// An empty `message` stands for a job that finishes.
void expect_ending(const std::string& instructions, const std::string& reflections,
                   const std::string& message) {
  // The folder is kept here, where run_job would remove it, because job.cif is read after the run.
  const ScratchJob job(instructions, reflections);
  const RunResult run = job.run();
  // Status 1 is the exit with a message. A crash shows as 128 or more and fails the test even if
  // the message was printed.
  EXPECT_EQ(run.status, message.empty() ? 0 : 1) << run.console;
  EXPECT_THAT(run.console, HasSubstr(message.empty() ? " finished at " : "** " + message));
  // However the job ended, a results file that it left must be readable as instructions again.
  if (!run.results.empty()) {
    EXPECT_EQ(reader_refusal(run.results), "") << run.results;
  }
  if (run.status != 0) return;
  // Asterisks there would mean a number too wide for its field. What follows HKLF is not searched;
  // without such a line, the whole text is.
  EXPECT_THAT(run.results.substr(0, run.results.find("\nHKLF")), Not(HasSubstr("**")));
  // The CIF is checked only when the job wrote one; the reader then has to accept it without an
  // exception.
  if (const std::string cif = job.read("job.cif"); !cif.empty()) {
    EXPECT_NO_THROW(CifBlock{cif});
  }
}

struct Mishap {
  std::string what;
  std::string instructions;
  std::string reflections;
  std::string message;
};

void expect_endings(std::initializer_list<Mishap> mishaps) {
  for (const Mishap& mishap : mishaps) {
    // All cases fail at the same lines of expect_ending, so the trace tells which one it was.
    SCOPED_TRACE(mishap.what);
    expect_ending(mishap.instructions, mishap.reflections, mishap.message);
  }
}

TEST(BadInput, DamagedFiles) {
  // Read once for the cases that leave the reflections as they are. In the last case below, 500
  // whole lines come before the cut one, hence the number 501 in its message.
  const std::string data = example_data();
  expect_endings({
      {"empty instructions", "", data, "UNIT MISSING"},
      {"binary instructions", random_bytes(), data, "SPACE NEEDED BEFORE AND AFTER"},
      {"instructions cut in an atom", example().substr(0, example().find("0.222")), data,
       "BAD ATOM OR UNKNOWN"},
      {"empty reflections", example(), "", "NO REFLECTION DATA"},
      {"binary reflections", example(), random_bytes(), "REFLECTION       1  HAS WRONG FORMAT"},
      {"reflections cut in the indices", example(), first_reflections(500) + "   1   2",
       "REFLECTION     501  HAS WRONG FORMAT"},
  });
}

TEST(BadInput, DataThatDoNotSuitTheModel) {
  // The line with huge indices is read in fours, as 9999, -999 and 9999, and the job must get past
  // it to the good data behind it. The intensities of 1E300 are finite themselves, but their
  // squares exceed the range of a double.
  const std::string data = example_data();
  expect_endings({
      {"wrong cell", bare(replaced(example(), "13.301 9.096", "9.096 13.301")), data, finishes},
      {"wrong space group", bare(replaced(example(), "LATT -1", "LATT 1")), data, finishes},
      {"tiny cell", bare(replaced(example(), "13.301 9.096 5.488", "0.1 0.1 0.1")), data,
       "NO REFLECTION DATA"},
      {"small cell", bare(replaced(example(), "13.301 9.096 5.488", "2 2 2")), data, unstable},
      {"more parameters than data", example(), first_reflections(30), unstable},
      {"all intensities zero", example(), every_intensity("    0.00    1.00"), unstable},
      {"all intensities negative", example(), every_intensity("  -10.00    1.00"), unstable},
      {"intensities near the largest number", example(), every_intensity("  1.E300  1.E290"), unstable},
      {"huge indices", example(), "9999-9999999  100.00    1.00\n" + data, finishes},
      {"no reflection within STIR", with_cards("STIR 50"), data, unstable},
      {"negative weights", with_cards("WGHT 0.1 -50"), data, unstable},
  });
}

TEST(BadInput, ImpossibleModels) {
  // Adding 10 to a parameter fixes it, so O9 has U11 = U22 = U33 = 0.02. With U23 = 0.03 the minor
  // 0.02² - 0.03² is negative; 14 makes U23 = 4, far worse. The huge coordinate is taken for a
  // reference to a free variable, hence its message. C8 at x = 4.9 and C9 at 4.99 point the new
  // hydrogen atom past 5.
  const std::string data = example_data();
  expect_endings({
      {"atoms on top of each other", bare(with_cards("N9 3 0.384 0.318 0.165 11 0.03")), data, finishes},
      {"not positive definite", bare(with_cards("O9 4 0.6 0.6 0.6 10.1 10.02 10.02 10.02 10.03 10 10")), data,
       finishes},
      {"far from positive definite", bare(with_cards("O9 4 0.6 0.6 0.6 11 10.02 10.02 10.02 14 10 10")), data,
       unstable},
      {"huge coordinate", with_cards("O9 4 1000000000000 0.6 0.6"), data, "UNSET FREE VARIABLE FOR ATOM O9"},
      {"huge free variable", with_cards("FVAR 1000000000000"), data, "FVAR 2 = 1E+12 TOO LARGE FOR RES FILE"},
      {"free variables that fill their columns", with_cards("FVAR 1234.5 1234.5"), data, finishes},
      {"densities that fill their columns", bare(replaced(example(), "UNIT", "DISP O 9000\nUNIT")), data,
       finishes},
      {"a hydrogen atom placed beyond 5",
       with_cards("HFIX 163 C9\nC9 1 4.99 0.5 0.7 10.01\nC8 1 4.9 0.5 0.7 10.01"), data, "X OF ATOM H9 = "},
  });
}

/// Between them the seeds use nearly every instruction.
TEST(BadInput, TheSeedsOfTheFuzzerAreGoodJobs) {
  for (const std::string name : {"condensed", "cubic_hope", "groups", "hklf5", "hklf6", "laue", "namesakes",
                                 "residues", "restraints", "riding", "trigonal_twin", "twinned_rigid"}) {
    SCOPED_TRACE(name);
    const std::string seed = project_file("tests/fuzz/seeds/" + name + ".job");
    // A seed without the divider consists of instructions only: npos is cut down to the length of
    // the text, and the reflections stay empty.
    const std::size_t divider = std::min(seed.find("%%\n"), seed.size());
    // The 3 skips the divider "%%" and its line end.
    expect_ending(seed.substr(0, divider), divider < seed.size() ? seed.substr(divider + 3) : "", finishes);
  }
}

}  // namespace
}  // namespace korvan::testing
