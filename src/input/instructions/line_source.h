#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/input_file.h"

namespace korvan {

/// The instruction file and the include files that are open within it.
class LineSource {
 public:
  LineSource(std::string name, InputFile main_file);

  /// The next line of the innermost file, with blanks for its control characters and none at its end. Nothing
  /// at the end of that file.
  std::optional<std::string> next_line();

  void open_include_file(const std::string& name);
  void close_include_file() { files_.pop_back(); }
  bool in_main_file() const { return files_.size() == 1; }

  /// The name of the innermost file, and the number of its last line read, from 1.
  const std::string& file_name() const { return files_.back().name; }
  std::size_t line_number() const { return files_.back().line_number; }

  /// Gives away what is left of the innermost file.
  InputFile take_rest() { return std::move(files_.back().file); }

 private:
  struct OpenFile {
    std::string name;
    InputFile file;
    std::size_t line_number = 0;
  };

  std::vector<OpenFile> files_;
};

}  // namespace korvan
