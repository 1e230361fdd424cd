/*
 * Gives a test a temporary folder of its own, runs the program there through the shell, and brings
 * back the exit status and the output as strings. The folder lives as long as its ScratchJob, so
 * files must be read before that object goes. The rest finds files of the project and of the
 * measured data set, and cuts text into lines, words and numbers for the checks.
 */
#include "support/scratch_job.h"

#include <fmt/format.h>
#include <sys/wait.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "run/input_file.h"

namespace korvan::testing {
namespace {

std::optional<std::string> file_content(const std::filesystem::path& path) {
  const std::optional<InputFile> file = InputFile::open(path);
  if (!file) return std::nullopt;
  return std::string(file->rest());
}

}  // namespace

ScratchJob::ScratchJob() {
  std::string name = std::filesystem::temp_directory_path() / "korvan-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so the buffer must be writable and is read only
  // afterwards.
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make " + name);
  folder_ = name;
}

// Once the delegated constructor is done the object counts as built, so the destructor removes the
// folder even if a write throws.
ScratchJob::ScratchJob(std::string_view instructions, std::string_view reflections) : ScratchJob() {
  write("job.ins", instructions);
  write("job.hkl", reflections);
}

ScratchJob::~ScratchJob() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void ScratchJob::write(const std::string& name, std::string_view text) const {
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a program reads it.
  std::ofstream(folder_ / name, std::ios::binary) << text;
}

std::string ScratchJob::read(const std::string& name) const {
  return file_content(folder_ / name).value_or("");
}

RunResult ScratchJob::run(int threads) const { return run_shell("\"$KORVAN\" job", threads); }

RunResult ScratchJob::run_shell(const std::string& command, int threads) const {
  // The parentheses send the output of a compound command to the console file as a whole. That
  // file lies in the folder because `cd` comes first, and if `cd` fails nothing is run.
  const int status =
      std::system(fmt::format("cd '{}' && export KORVAN='{}' OMP_NUM_THREADS={} && ({}) >console 2>&1",
                              folder_.string(), KORVAN_PROGRAM, threads, command)
                      .c_str());
  // A shell reports a program ended by signal 11 as 139; the second branch gives the same number
  // when the shell itself is ended by it.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read("console"), read("job.lst"),
          read("job.res")};
}

RunResult run_job(std::string_view instructions, std::string_view reflections, int threads) {
  // The temporary folder lasts to the end of this expression, by which time the result holds
  // copies of the files.
  return ScratchJob(instructions, reflections).run(threads);
}

std::filesystem::path measured_data_folder() {
  return (std::filesystem::path(KORVAN_SOURCE_DIR) / "../shared/jobs").lexically_normal();
}

std::optional<std::string> measured_file(const std::string& name) {
  return file_content(measured_data_folder() / name);
}

std::optional<std::string> missing_measured_files(std::initializer_list<std::string_view> names) {
  std::vector<std::string_view> missing;
  for (const std::string_view name : names) {
    if (!std::filesystem::is_regular_file(measured_data_folder() / name)) missing.push_back(name);
  }
  if (missing.empty()) return std::nullopt;
  return fmt::format("the measured data set lacks {}: not found in {}", fmt::join(missing, ", "),
                     measured_data_folder().string());
}

std::string project_file(const std::string& path) {
  // A project file has to exist: value() throws when it does not, where measured_file returns
  // nothing.
  return file_content(std::filesystem::path(KORVAN_SOURCE_DIR) / path).value();
}

std::vector<std::string> lines_of(std::string_view text) {
  std::istringstream stream{std::string(text)};
  std::vector<std::string> lines;
  // A line end at the end of the text adds no empty line, but blank lines within it are kept:
  // "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> words_of(std::string_view text) {
  std::istringstream stream{std::string(text)};
  return {std::istream_iterator<std::string>(stream), {}};
}

std::vector<double> numbers_after(std::string_view text, std::string_view marker) {
  const std::size_t start = text.rfind(marker);
  if (start == std::string_view::npos)
    throw std::runtime_error(fmt::format("no \"{}\" in:\n{}", marker, text));
  text.remove_prefix(start + marker.size());

  std::vector<double> numbers;
  // On the last line, which may lack a line end, find gives npos and substr takes all that
  // remains.
  for (const std::string& word : words_of(text.substr(0, text.find('\n')))) {
    double number = 0;
    // Only the beginning of a word has to be a number: "0.051(3)" yields 0.051, while "for" is
    // passed over.
    const std::from_chars_result parsed = std::from_chars(word.data(), word.data() + word.size(), number);
    if (parsed.ec == std::errc()) numbers.push_back(number);
  }
  return numbers;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // When `from` does not occur, find gives npos, and replace throws std::out_of_range for that
  // position.
  return text.replace(text.find(from), from.size(), to);
}

}  // namespace korvan::testing
