#pragma once

// Runs the real program on a job in a temporary folder, and reads what it wrote.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvan::testing {

struct RunResult {
  int status = 0;  ///< the exit status, or 128 and the number of the signal that ended it
  std::string console;
  std::string listing;
  std::string results;
};

/// A folder that holds the job "job" and is removed with this object.
class ScratchJob {
 public:
  ScratchJob();
  ScratchJob(std::string_view instructions, std::string_view reflections);
  ScratchJob(const ScratchJob&) = delete;
  ScratchJob& operator=(const ScratchJob&) = delete;
  ~ScratchJob();

  const std::filesystem::path& folder() const { return folder_; }
  void write(const std::string& name, std::string_view text) const;

  /// Empty when there is no such file.
  std::string read(const std::string& name) const;

  RunResult run(int threads = 2) const;

  /// Runs a shell command in the folder, with the program as $KORVAN.
  RunResult run_shell(const std::string& command, int threads = 2) const;

 private:
  std::filesystem::path folder_;
};

/// Runs a job whose other output files are of no interest.
RunResult run_job(std::string_view instructions, std::string_view reflections, int threads = 2);

/// A file of the measured data set, which is not part of the project. Tests skip when it is absent.
std::optional<std::string> measured_file(const std::string& name);

/// Why a test that reads these files of the measured data set is skipped: those that are missing, and the
/// folder in which they were looked for. Nothing when all are there.
std::optional<std::string> missing_measured_files(std::initializer_list<std::string_view> names);

/// A file of the project, by its path from the top folder.
std::string project_file(const std::string& path);

std::vector<std::string> lines_of(std::string_view text);
std::vector<std::string> words_of(std::string_view text);

/// The numbers between `marker` and the end of its line, where it occurs last. Throws when it does not occur.
std::vector<double> numbers_after(std::string_view text, std::string_view marker);

/// `text` with the first `from` changed into `to`. Throws when there is none.
std::string replaced(std::string text, std::string_view from, std::string_view to);

}  // namespace korvan::testing
