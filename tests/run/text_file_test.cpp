/*
 * Checks that TextFile puts each replacement on the disk at once, in place of all that was written
 * before, and that a line added later follows it once the file is closed.
 */
#include "run/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

TEST(TextFile, AReplacedFileIsWholeOnTheDiskWithNothingLeftBeside) {
  const ScratchJob scratch;
  // A folder of its own lets the count at the end see job.res and anything left beside it, but no
  // other file of the scratch job.
  std::filesystem::create_directory(scratch.folder() / "sub");
  const auto on_disk = [&] { return scratch.read("sub/job.res"); };
  {
    TextFile file;
    file.create((scratch.folder() / "sub/job.res").string());
    file.line("first");
    file.replace_with("model 1\n");
    EXPECT_EQ(on_disk(), "model 1\n");
    file.replace_with("model 2\n");
    EXPECT_EQ(on_disk(), "model 2\n");
    file.line("appended");
    file.close();
  }
  EXPECT_EQ(on_disk(), "model 2\nappended\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.folder() / "sub"), {}), 1);
}

}  // namespace
}  // namespace korvan::testing
