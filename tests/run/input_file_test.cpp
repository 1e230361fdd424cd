#include "run/input_file.h"

#include <gmock/gmock.h>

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    InputFile file{std::string(c.text)};
    const std::size_t line_ends = file.lines_left();
    std::vector<std::string_view> lines;
    while (const std::optional<std::string_view> line = file.next_line()) lines.push_back(*line);
    EXPECT_THAT(lines, ElementsAreArray(c.lines));
    EXPECT_EQ(line_ends, c.lines.size() - (c.text.back() == 'b' ? 1 : 0));
  }
}

TEST(InputFile, KeepsEightyColumnsOfALine) {
  InputFile file(std::string(85, 'x') + "\r\r\nnext");
  EXPECT_EQ(file.next_line(), std::string(80, 'x'));
  EXPECT_EQ(file.next_line(), "next");
  EXPECT_EQ(file.next_line(), std::nullopt);
}

}  // namespace
}  // namespace korvan::testing
