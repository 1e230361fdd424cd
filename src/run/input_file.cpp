#include "run/input_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvan {
namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

/// The length of the line end at the start of `text`: LF, or any run of CRs with the LF behind it, as a
/// file whose CRLF ends were converted once more has them; or one lone CR, as some older systems end a line.
std::size_t line_end_length(std::string_view text) {
  const std::size_t carriage_returns = std::min(text.find_first_not_of('\r'), text.size());
  if (carriage_returns < text.size() && text[carriage_returns] == '\n') return carriage_returns + 1;
  return std::min<std::size_t>(text.size(), 1);
}

}  // namespace

std::optional<InputFile> InputFile::open(const std::string& name) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  std::ifstream stream;
  if (!error) stream.open(name, std::ios::binary);
  if (!stream.is_open()) return std::nullopt;

  std::string content(size, '\0');
  if (!stream.read(content.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return InputFile(std::move(content));
}

std::optional<std::string_view> InputFile::next_line() {
  constexpr std::size_t columns = 80;
  const std::string_view rest = this->rest();
  if (rest.empty()) return std::nullopt;
  const auto length = static_cast<std::size_t>(std::ranges::find_if(rest, is_line_end) - rest.begin());
  position_ += length + line_end_length(rest.substr(length));
  return rest.substr(0, std::min(length, columns));
}

std::size_t InputFile::lines_left() const {
  std::string_view rest = this->rest();
  std::size_t count = 0;
  for (std::size_t end = rest.find_first_of("\r\n"); end != std::string_view::npos;
       end = rest.find_first_of("\r\n")) {
    rest.remove_prefix(end + line_end_length(rest.substr(end)));
    ++count;
  }
  return count;
}

FatalError cannot_open_file(const std::string& name) {
  return FatalError("\n  CANNOT OPEN FILE " + name, FatalError::Ending::console_only);
}

}  // namespace korvan
