/*
 * Supplies instruction lines from a stack of open files, whose last entry is the one being read.
 * At its end next_line returns nothing and leaves the file open; closing it is up to the caller.
 */
#include "input/instructions/line_source.h"

#include <algorithm>
#include <filesystem>

#include "run/columns.h"

namespace korvan {

LineSource::LineSource(std::string name, InputFile main_file) {
  files_.push_back({std::move(name), std::move(main_file)});
}

std::optional<std::string> LineSource::next_line() {
  OpenFile& innermost = files_.back();
  const std::optional<std::string_view> read = innermost.file.next_line();
  if (!read) return std::nullopt;
  ++innermost.line_number;
  std::string line(*read);
  std::ranges::replace_if(
      line, [](unsigned char c) { return c < ' '; }, ' ');
  line.resize(without_trailing_blanks(line).size());
  return line;
}

void LineSource::open_include_file(const std::string& name) {
  const bool includes_itself = std::ranges::any_of(files_, [&name](const OpenFile& open) {
    std::error_code missing;
    // Compares the files themselves, not the spelling of their paths. The error code keeps a
    // missing file from throwing here.
    return std::filesystem::equivalent(open.name, name, missing);
  });
  std::optional<InputFile> file = InputFile::open(name);
  if (!file || includes_itself) throw FatalError("CANNOT OPEN NESTED INPUT FILE " + name);
  files_.push_back({name, std::move(*file)});
}

}  // namespace korvan
