#pragma once

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace korvan {

/// Lines on their way to an output file or the console. Until it is given a file it keeps them in memory.
/// A write that fails is a fatal error naming the file; whatever is written after that is dropped.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  /// Deletes the file `name`, if there is one, and starts it anew.
  void create(const std::string& name);

  /// Sends every line to standard output at once. A console that has gone away does not stop the run.
  void attach_to_console();

  template <typename... Fields>
  void line(fmt::format_string<Fields...> layout, Fields&&... fields) {
    fmt::format_to(std::back_inserter(pending_), layout, std::forward<Fields>(fields)...);
    write("\n");
  }

  /// A line up to its last character that is not blank; an empty one becomes a single blank.
  void trimmed_line(std::string_view text);

  void blank_lines(std::size_t count = 1);

  /// A line holding a form feed.
  void new_page();

  /// Text that brings its own line ends.
  void write(std::string_view text);

  /// Makes `text` the whole content in one step, so that the disk holds the old or the new content at every
  /// moment. Later lines are appended to it.
  void replace_with(std::string_view text);

  void flush();
  void close();

  /// What has been written and has not yet gone to a file.
  const std::string& text() const { return pending_; }

 private:
  enum class Destination { memory, file, console, nowhere };

  [[noreturn]] void fail();

  Destination destination_ = Destination::memory;
  int descriptor_ = -1;
  std::string name_;
  std::string pending_;
};

}  // namespace korvan
