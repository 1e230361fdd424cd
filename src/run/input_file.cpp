#include "run/input_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvan {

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
  std::string_view line = rest();
  if (line.empty()) return std::nullopt;
  line = line.substr(0, line.find('\n'));
  position_ = std::min(position_ + line.size() + 1, content_.size());
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line.substr(0, columns);
}

FatalError cannot_open_file(const std::string& name) {
  return FatalError("\n  CANNOT OPEN FILE " + name, FatalError::Ending::console_only);
}

}  // namespace korvan
