#include "run/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "run/columns.h"
#include "run/fatal_error.h"
#include "run/input_file.h"

namespace korvan {
namespace {

constexpr std::size_t flush_threshold = 1 << 16;

/// A file of its own under `name`, even when another run of the same job makes one at the same moment.
int create_anew(const std::string& name) {
  constexpr int attempts = 100;
  int descriptor = -1;
  for (int attempt = 0; attempt < attempts && descriptor < 0; ++attempt) {
    ::unlink(name.c_str());
    descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  return descriptor;
}

/// Makes a rename in the folder of `name` last through a power cut. A folder that cannot be synced still
/// holds under the name the old file or the new one, each whole.
void sync_folder_of(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno != EINTR) return false;
    if (written > 0) text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

TextFile::~TextFile() {
  if (destination_ != Destination::file) return;
  write_all(descriptor_, pending_);
  ::close(descriptor_);
}

void TextFile::create(const std::string& name) {
  descriptor_ = create_anew(name);
  if (descriptor_ < 0) throw cannot_open_file(name);
  name_ = name;
  destination_ = Destination::file;
}

void TextFile::attach_to_console() {
  descriptor_ = STDOUT_FILENO;
  destination_ = Destination::console;
}

void TextFile::trimmed_line(std::string_view text) {
  const std::string_view trimmed = without_trailing_blanks(text);
  line("{}", trimmed.empty() ? " " : trimmed);
}

void TextFile::blank_lines(std::size_t count) { write(std::string(count, '\n')); }

void TextFile::new_page() { write(" \f\n"); }

void TextFile::write(std::string_view text) {
  pending_ += text;
  if (destination_ == Destination::console || pending_.size() >= flush_threshold) flush();
}

void TextFile::replace_with(std::string_view text) {
  if (destination_ != Destination::file) {
    pending_ = text;
    return;
  }
  // Named for this process: two runs of one job in one folder never take each other's unfinished file. It is
  // on the disk before it takes the name, or a power cut could leave the name to an empty file.
  const std::string beside = fmt::format("{}.{}.new", name_, ::getpid());
  const int replacement = create_anew(beside);
  if (replacement < 0) fail();
  if (!write_all(replacement, text) || ::fsync(replacement) != 0 ||
      std::rename(beside.c_str(), name_.c_str()) != 0) {
    ::close(replacement);
    ::unlink(beside.c_str());
    fail();
  }
  sync_folder_of(name_);
  pending_.clear();
  if (::close(std::exchange(descriptor_, replacement)) != 0) fail();
}

void TextFile::flush() {
  if (destination_ == Destination::memory) return;
  const bool written = destination_ == Destination::nowhere || write_all(descriptor_, pending_);
  pending_.clear();
  if (!written && destination_ == Destination::file) fail();
}

void TextFile::close() {
  if (destination_ != Destination::file) return;
  flush();
  if (::close(std::exchange(descriptor_, -1)) != 0) fail();
  destination_ = Destination::nowhere;
}

void TextFile::fail() {
  if (descriptor_ >= 0) ::close(descriptor_);
  destination_ = Destination::nowhere;
  throw FatalError("CANNOT WRITE FILE " + name_);
}

}  // namespace korvan
