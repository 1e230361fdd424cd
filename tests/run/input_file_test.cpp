/*
 * Feeds InputFile texts held in memory and checks which lines it hands out, how many it counts
 * ahead, and what it does with a byte order mark and with long lines. The two tests of line ends
 * call lines_left() before the first next_line(), so that the count covers the whole text, and
 * then read until next_line() returns nothing.
 */
#include "run/input_file.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvan::testing {
namespace {

using ::testing::ElementsAreArray;

TEST(InputFile, FindsTheSameLinesWhateverEndsThem) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      // Converted to CRLF twice, or more often.
      {"a\r\r\nb\r\r\n", {"a", "b"}},
      {"a\r\r\r\nb", {"a", "b"}},
      {"a\r\r\n\r\r\nb\r\r\n", {"a", "", "b"}},
      // A CR that no LF follows ends one line.
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r \r\nb", {"a", " ", "b"}},
      {"\r\r", {"", ""}},
      // The CRs right behind an LF belong to its line end too, whichever side of it they stand.
      {"a\n\rb\n\r", {"a", "b"}},
      {"a\n\r\rb", {"a", "b"}},
      {"a\r\n\rb", {"a", "b"}},
      {"a\r\r\n\r\rb\r\r\n\r\r", {"a", "b"}},
      // Every LF ends a line of its own, so that two of them, with or without CRs, give an empty line.
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\r\n\rb\n\r", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r\r\nb", {"a", "", "b"}},
      {"\n\r\r", {""}},
      {"a\n\rc\rc\r\rb", {"a", "c", "c", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    InputFile file{std::string(c.text)};
    const std::size_t line_ends = file.lines_left();
    std::vector<std::string_view> lines;
    while (const std::optional<std::string_view> line = file.next_line()) lines.push_back(*line);
    EXPECT_THAT(lines, ElementsAreArray(c.lines));
    // A text that ends in b has a last line that nothing ends, and so one line more than it has
    // line ends: "a\nb" has 2 lines and 1 line end. No text here may be empty, because of back().
    EXPECT_EQ(line_ends, c.lines.size() - (c.text.back() == 'b' ? 1 : 0));
  }
}

TEST(InputFile, ALongRunOfCarriageReturnsGivesItsLinesOnce) {
  // At this length, a reader that went through the rest of the run again for each CR would take
  // some 5·10^11 steps.
  const std::string run(1'000'000, '\r');
  struct Case {
    std::string text;
    std::size_t empty_lines;
  };
  // With no LF beside the run, its first CR ends the a and the other 999,999 give empty lines;
  // without the a, all million do. An LF that touches the run draws the CRs into its own line end,
  // so that only a second LF gives an empty line.
  const Case cases[] = {
      {"a" + run + "b", run.size() - 1}, {"a" + run + "\nb", 0},  {"a\n" + run + "b", 0},
      {"a\n" + run + "\nb", 1},          {run + "b", run.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 3)));
    InputFile file{c.text};
    const std::size_t line_ends = file.lines_left();
    std::vector<std::string_view> lines;
    while (const std::optional<std::string_view> line = file.next_line()) lines.push_back(*line);
    // The calls of back() and front() below need at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "b");
    const bool starts_with_text = c.text.front() == 'a';
    if (starts_with_text) {
      EXPECT_EQ(lines.front(), "a");
    }
    EXPECT_EQ(lines.size(), c.empty_lines + 1 + (starts_with_text ? 1 : 0));
    EXPECT_EQ(std::ranges::count(lines, std::string_view()), c.empty_lines);
    EXPECT_EQ(line_ends, lines.size() - 1);
  }
}

TEST(InputFile, SkipsAByteOrderMarkAtTheStartAlone) {
  const std::string mark = "\xEF\xBB\xBF";
  // The second mark stands at the start of a line but not of the text, and so it stays part of its
  // line.
  InputFile file(mark + "TITL x\n" + mark + "UNIT 1\r\n");
  EXPECT_EQ(file.next_line(), "TITL x");
  EXPECT_EQ(file.next_line(), mark + "UNIT 1");
  EXPECT_EQ(file.next_line(), std::nullopt);
}

TEST(InputFile, CountsTheLinesLeftUpToTheLastThatIsNotBlank) {
  struct Case {
    std::string_view text;
    std::size_t lines;
  };
  // Tab, 0x1A and NUL count as blank here, like the space. The last text is given with its length,
  // since the NUL would otherwise end it before the x.
  const Case cases[] = {
      {"", 0},
      {"\n\n \r\n\t\x1a\n", 0},
      {"x", 1},
      {"\n\nx\n\n\n", 3},
      {"\r\r\rx \r\r", 4},
      {std::string_view(" \0x\n", 4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(InputFile(std::string(c.text)).lines_left_to_last(InputFile::holds_text), c.lines);
  }
  // The count starts at the reading position: with the a read, the empty line and the b are left.
  InputFile file("a\n\nb\n");
  file.next_line();
  EXPECT_EQ(file.lines_left_to_last(InputFile::holds_text), 2);
}

TEST(InputFile, KeepsEightyColumnsOfALine) {
  // The five characters past column 80 are dropped and do not turn up as a line of their own.
  InputFile file(std::string(85, 'x') + "\r\r\nnext");
  EXPECT_EQ(file.next_line(), std::string(80, 'x'));
  EXPECT_EQ(file.next_line(), "next");
  EXPECT_EQ(file.next_line(), std::nullopt);
}

}  // namespace
}  // namespace korvan::testing
