#include "run/input_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvan {
namespace {

/// LF, or CR: a lone CR, as old Mac files have it, ends a line as CRLF does.
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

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
  const bool crlf = rest.substr(length).starts_with("\r\n");
  position_ = std::min(position_ + length + (crlf ? 2 : 1), content_.size());
  return rest.substr(0, std::min(length, columns));
}

std::size_t InputFile::lines_left() const {
  const std::string_view rest = this->rest();
  std::size_t count = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (is_line_end(rest[i]) && !rest.substr(i).starts_with("\r\n")) ++count;
  }
  return count;
}

FatalError cannot_open_file(const std::string& name) {
  return FatalError("\n  CANNOT OPEN FILE " + name, FatalError::Ending::console_only);
}

}  // namespace korvan
