#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "run/fatal_error.h"

namespace korvan {

/// A text file that is read line by line. Every LF ends a line, together with the CRs right before it and
/// those right after it; in a run of CRs with no LF at either end, each CR ends a line. A UTF-8 byte-order
/// mark at the start of the file is skipped.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(std::string content);

  /// Nothing when `name` cannot be read.
  static std::optional<InputFile> open(const std::string& name);

  /// The first 80 columns of the next line, without its line end; nothing at the end of the file.
  std::optional<std::string_view> next_line() { return next_line(content_, position_); }

  /// The number of line ends that have not been read yet.
  std::size_t lines_left() const;

  /// The number of lines that have not been read yet, up to the last of which `counts` holds, such as
  /// `holds_text`: with it, the blank lines at the end of the file do not count.
  std::size_t lines_left_to_last(const std::function<bool(std::string_view)>& counts) const;

  /// Whether the 80 columns of a line hold more than blanks and control characters.
  static bool holds_text(std::string_view line);

  /// All that has not been read yet.
  std::string_view rest() const { return std::string_view(content_).substr(position_.offset); }

 private:
  struct Position {
    std::size_t offset = 0;
    /// CRs at `offset` that are known to end a line each, as no LF ends their run.
    std::size_t lone_carriage_returns = 0;
  };

  static std::optional<std::string_view> next_line(std::string_view content, Position& position);

  std::string content_;
  Position position_;
};

/// The failure to open one of the job's own files.
FatalError cannot_open_file(const std::string& name);

}  // namespace korvan
