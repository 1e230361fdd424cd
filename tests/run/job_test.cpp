/*
 * Runs the whole program on scratch jobs and checks what a run leaves behind: exit status, console
 * text, listing and the files in its folder. A run is started either with a helper that takes the
 * input, or as a shell command that calls $KORVAN, where a test needs its own arguments or limits.
 * Times and dates differ from run to run, so that the boxes are matched by patterns and fixed text
 * is compared as it stands.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "support/read_job.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string instructions = after_unit("C1 1 0.1 0.2 0.3\nHKLF 4\n");
const std::string reflections =
    "   1   0   0  100.00    1.00\n   0   1   0   15.00    1.00\n   0   0   1   15.00    1.00\n   1   1   0  "
    " 12.00    1.00\n";

// The stem field is itself a pattern that includes its padding: "job {14}" is job with 14 blanks,
// 17 columns in all. The $ at the end means that nothing may follow the box.
std::string closing_box_for(const std::string& stem_field) {
  return "\n\n \\+{77}\n \\+  " + stem_field +
         " finished at [0-9:]{8}   Total CPU time: {6}[ 0-9]{2}\\.[0-9] secs  \\+\n \\+{77}\n$";
}

TEST(Job, FinishesBetweenItsBoxesAndReplacesOldFiles) {
  const ScratchJob scratch(instructions, reflections);
  // The old job.lst and job.res must lose this text, and job.fin must be gone after the run.
  for (const char* name : {"job.lst", "job.res", "job.fin"}) scratch.write(name, "left over\n");
  const RunResult run = scratch.run();

  EXPECT_EQ(run.status, 0);
  for (const std::string& text : {run.console, run.listing}) {
    EXPECT_THAT(
        text, ContainsRegex(
                  "\n \\+{66}\n \\+  KORVAG-97 .{50}  \\+\n \\+  .{60}  \\+\n"
                  " \\+  job {21}  started at [0-9:]{8} on [0-9]{2}- [0-9]{2}-[0-9]{4}  \\+\n \\+{66}\n\n"));
    EXPECT_THAT(text, ContainsRegex(closing_box_for("job {14}")));
  }
  EXPECT_THAT(run.listing + run.results, Not(HasSubstr("left over")));
  EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "job.fin"));
}

TEST(Job, FatalErrorIsFramedAndFails) {
  // The listing shows the offending card before the message and still gets its time profile and
  // closing box. On the console the box follows the message directly.
  const RunResult run = run_job("CELL 1\n", "");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(
      run.listing,
      HasSubstr(" CELL 1\n\n ** BAD CELL **\n\n\n\n Time profile in seconds\n -----------------------\n\n"));
  EXPECT_THAT(run.listing, ContainsRegex("\n      0.00: Analyse peaklist" + closing_box_for("job {14}")));
  EXPECT_THAT(run.console, ContainsRegex("\n\n \\*\\* BAD CELL \\*\\*" + closing_box_for("job {14}")));
}

TEST(Job, LastArgumentNamesTheFilesInLowerCaseWithoutBlanks) {
  const ScratchJob scratch;
  scratch.write("myjobwithaverylongnameindeed.ins", "");
  // The first argument has no effect on the names. The last one loses its capitals and its blanks,
  // those at its ends included, before the .ins file is looked for.
  scratch.run_shell("\"$KORVAN\" other ' My Job With A Very Long Name Indeed '");
  const std::string listing = scratch.read("myjobwithaverylongnameindeed.lst");
  // The opening box has 24 columns for the stem and the closing box 17, so that this name of 28
  // letters is cut at two different places.
  EXPECT_THAT(listing, HasSubstr(" +  myjobwithaverylongnamein  started at "));
  EXPECT_THAT(listing, ContainsRegex(closing_box_for("myjobwithaverylon")));
}

TEST(Job, FailsWithoutAListingWhenItCannotStart) {
  // No argument and a blank one are both a bad command line, while a proper name without its .ins
  // file gets as far as opening it.
  const std::pair<std::string, const char*> cases[] = {
      {"", " processors\n\n   ** BAD COMMAND LINE **\n\n"},
      {"job '  '", " processors\n\n   ** BAD COMMAND LINE **\n\n"},
      {"job", " processors\n\n  CANNOT OPEN FILE job.ins\n"},
  };
  for (const auto& [arguments, ending] : cases) {
    const RunResult run = ScratchJob().run_shell("\"$KORVAN\" " + arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.console, EndsWith(ending));
    EXPECT_EQ(run.listing, "");
  }
}

TEST(Job, UsesAtMostEightThreads) {
  // The threads are reported before the input file is opened, so that an empty scratch job is
  // enough here.
  EXPECT_THAT(ScratchJob().run(3).console, HasSubstr(" > running 3 threads on"));
  EXPECT_THAT(ScratchJob().run(16).console, HasSubstr(" > running 8 threads on"));
}

TEST(Job, FailedWriteIsFatalAndNamesTheFile) {
  // The console goes through a pipe, to which the limit does not apply.
  const RunResult run =
      ScratchJob(instructions, reflections).run_shell("(ulimit -f 2; \"$KORVAN\" job; echo status $?) | cat");
  EXPECT_THAT(run.console, HasSubstr("\n ** CANNOT WRITE FILE job.lst **\n"));
  // The status of a pipeline is that of cat, so the program's own status comes through as text
  // behind the closing box.
  EXPECT_THAT(run.console, EndsWith("+\nstatus 1\n"));
}

}  // namespace
}  // namespace korvan::testing
