/*
 * Runs a job, feeds the results it wrote back in as the instructions of a second run, and checks
 * that both runs give the same model cards and nearly the same wR2. One ScratchJob serves both
 * runs, so the reflections and the nested file stay as they were. The cards are compared by their
 * leading characters, so numbers further along a line may differ.
 */
#include <gmock/gmock.h>

#include "support/read_job.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

const std::string first_half = "C1 1 0.389 0.250 0.25\nC2 1 0.320 0.370 0.25\nC3 1 0.180 0.370 0.25\n";
const std::string second_half = "C4 1 0.111 0.250 0.25\nC5 1 0.180 0.130 0.25\nC6 1 0.320 0.130 0.25\n";
const std::string ring = first_half + second_half;
const std::string oxygen = "O1 4 0.7 0.2 0.1\n";

/// Any intensities will do, since nothing is refined.
std::string reflections() {
  std::string lines;
  // Starting at 1 leaves out the triple 0 0 0. The indices are the base-4 digits of i, so 27 gives
  // 1 2 3 with intensity 37 and no triple occurs twice.
  for (int i = 1; i < 64; ++i) {
    lines += fmt::format("{:4}{:4}{:4}{:8.2f}    1.00   1  0.7000\n", i / 16, i / 4 % 4, i % 4, 10.0 + i);
  }
  return lines;
}

/// The results file up to its HKLF or, without one, its summary.
std::string model_in(const RunResult& run) {
  // The earlier marker ends the text; if neither is found, both finds give npos and substr keeps
  // the whole.
  return run.results.substr(0, std::min(run.results.find("HKLF"), run.results.find("REM ")));
}

// An AFIX line keeps eight characters so that its code is compared too: AFIX 66 and AFIX 65 would
// look alike in four.
std::vector<std::string> first_words(const std::string& text) {
  std::vector<std::string> words;
  for (const std::string& line : lines_of(text))
    words.push_back(line.substr(0, line.starts_with("AFIX") ? 8 : 4));
  return words;
}

TEST(ResultsFile, ReadsAgainAsTheSameJob) {
  const std::string jobs[] = {
      "HFIX 43 C1 > C6\nAFIX 66\n" + ring + "AFIX 0\n" + oxygen,
      "HFIX 43 C2 C6\nAFIX 69 1.4\n" + ring + "AFIX 0\n" + oxygen,
      "AFIX 66\n" + first_half + "AFIX 43\nH3 2 0 0 0 11 -1.2\nAFIX 65\n" + second_half + "END",
      "FRAG\nA 1 0 0 0\nB 1 1.39 0 0\nC 1 2.09 1.2 0\nFEND\nHFIX 43 C2\nAFIX 176\n" + first_half,
      "WPDB =\n 1\nSTIR 1 =\n 0.1\nFVAR 1 0.6\nRESI 1 =\n HOH\nPART 1 21\n" + oxygen +
          "PART 2 =\n -21\nMOVE 0.1\n" + oxygen + "HKLF 4 =\n 10",
      oxygen + "LAUE $O\nheading\n  0.500   0.100   0.200\n  1.500   0.300   0.400\n\nHKLF 2",
      oxygen + "+ending",
  };
  for (const std::string& cards : jobs) {
    const ScratchJob scratch(after_unit(cards), reflections());
    scratch.write("ending", "HKLF 4 10\n");
    const RunResult first = scratch.run();
    ASSERT_EQ(first.status, 0) << cards << first.console;

    scratch.write("job.ins", first.results);
    const RunResult second = scratch.run();
    ASSERT_EQ(second.status, 0) << first.results << second.console;
    EXPECT_EQ(first_words(model_in(second)), first_words(model_in(first)));
    EXPECT_NEAR(numbers_after(second.console, "wR2 =").at(0), numbers_after(first.console, "wR2 =").at(0),
                2e-4)
        << first.results;
  }
}

}  // namespace
}  // namespace korvan::testing
