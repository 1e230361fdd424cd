#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "run/fatal_error.h"

namespace korvan {

/// A text file that is read line by line. Lines may end in LF, CRLF or CR, and a run of CRs before an LF
/// belongs to its line end.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(std::string content) : content_(std::move(content)) {}

  /// Nothing when `name` cannot be read.
  static std::optional<InputFile> open(const std::string& name);

  /// The first 80 columns of the next line, without its line end; nothing at the end of the file.
  std::optional<std::string_view> next_line();

  /// The number of line ends that have not been read yet.
  std::size_t lines_left() const;

  /// All that has not been read yet.
  std::string_view rest() const { return std::string_view(content_).substr(position_); }

 private:
  std::string content_;
  std::size_t position_ = 0;
};

/// The failure to open one of the job's own files.
FatalError cannot_open_file(const std::string& name);

}  // namespace korvan
