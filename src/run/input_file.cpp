/*
 * Cuts a text held wholly in memory into lines. Reading moves an offset through that text, and
 * both counting methods run the same line cutter on a copy of the position, so they split lines
 * exactly as reading does and leave it undisturbed. The lines are views into the object's own text
 * and hold only while that object lives and stays where it is.
 */
#include "run/input_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

namespace korvan {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

/// Where the run of CRs that starts at `from` ends.
std::size_t past_carriage_returns(std::string_view text, std::size_t from) {
  return std::min(text.find_first_not_of('\r', from), text.size());
}

}  // namespace

InputFile::InputFile(std::string content) : content_(std::move(content)) {
  if (content_.starts_with(byte_order_mark)) position_.offset = byte_order_mark.size();
}

std::optional<InputFile> InputFile::open(const std::string& name) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  std::ifstream stream;
  if (!error) stream.open(name, std::ios::binary);
  if (!stream.is_open()) return std::nullopt;

  std::string content(size, '\0');
  // The size was taken beforehand, so a file that has become shorter since then fails here and
  // counts as unreadable.
  if (!stream.read(content.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return InputFile(std::move(content));
}

// A run of CRs is looked at once: as the end of one line when an LF stands at either end of it, or as so many
// empty lines, which are then handed out without looking again.
std::optional<std::string_view> InputFile::next_line(std::string_view content, Position& position) {
  constexpr std::size_t columns = 80;
  if (position.lone_carriage_returns > 0) {
    --position.lone_carriage_returns;
    ++position.offset;
    return std::string_view();
  }
  const std::string_view rest = content.substr(position.offset);
  if (rest.empty()) return std::nullopt;
  const auto length = static_cast<std::size_t>(std::ranges::find_if(rest, is_line_end) - rest.begin());
  std::size_t next = length;
  if (length < rest.size()) {
    const std::size_t past_run = past_carriage_returns(rest, length);
    if (past_run < rest.size() && rest[past_run] == '\n') {
      next = past_carriage_returns(rest, past_run + 1);
    } else {
      // The first CR ends the line at hand and the others wait: "ab\r\r\rcd" gives "ab" with
      // `next` = 3 and 2 CRs left over, then two empty lines, then "cd".
      position.lone_carriage_returns = past_run - length - 1;
      next = length + 1;
    }
  }
  position.offset += next;
  return rest.substr(0, std::min(length, columns));
}

std::size_t InputFile::lines_left() const {
  Position position = position_;
  std::size_t lines = 0;
  while (next_line(content_, position)) ++lines;
  const std::string_view rest = this->rest();
  // Text after the last line end was counted as a line but has no end: "a\nb" makes 2 lines and 1
  // line end.
  return rest.empty() || is_line_end(rest.back()) ? lines : lines - 1;
}

std::size_t InputFile::lines_left_to_last(const std::function<bool(std::string_view)>& counts) const {
  Position position = position_;
  std::size_t lines = 0;
  std::size_t through_last = 0;
  while (const std::optional<std::string_view> line = next_line(content_, position)) {
    ++lines;
    if (counts(*line)) through_last = lines;
  }
  return through_last;
}

bool InputFile::holds_text(std::string_view line) {
  // Taken as unsigned, so that bytes from 0x80 up, as in UTF-8 letters, count as text and not as
  // negative values below the blank.
  return !std::ranges::all_of(line, [](unsigned char c) { return c <= ' '; });
}

FatalError cannot_open_file(const std::string& name) {
  return FatalError("\n  CANNOT OPEN FILE " + name, FatalError::Ending::console_only);
}

}  // namespace korvan
