// Runs whole jobs for libFuzzer. An input is the instruction file, a line "%%", and the reflection file.
// Beside what the sanitizers catch, it is a fault when a job that ends well leaves files that cannot be read.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "input/instructions.h"
#include "support/cif_reader.h"

int korvan_main(int argc, char** argv);

namespace korvan::testing {
namespace {

void enter_own_folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / fmt::format("korvan-fuzz-{}", ::getpid());
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry);
}

std::string content_of(const std::string& name) {
  return std::string(InputFile::open(name).value_or(InputFile()).rest());
}

/// Why the reader refuses `instructions`; empty when it does not.
std::string refusal_of(const std::string& instructions, Settings& settings) {
  Job job;
  try {
    settings = read_instructions(job, InputFile(instructions)).settings;
    return "";
  } catch (const FatalError& error) {
    return error.what();
  }
}

void check_results_file(const std::string& results) {
  // An occupancy may refine to below zero, and the reader then rightly wants it looked at.
  Settings settings;
  const std::string refusal = refusal_of(results, settings);
  if (refusal.empty() || refusal.starts_with("NEGATIVE OCCUPANCY")) return;
  std::cerr << "The results file cannot be read again: " << refusal << '\n' << results;
  std::abort();
}

void run_job(std::string_view input) {
  constexpr std::string_view divider = "\n%%\n";
  constexpr int most_cycles = 4;  // more would only take longer
  const std::size_t end = input.find(divider);
  const std::string instructions(input.substr(0, end));
  Settings settings;
  if (!refusal_of(instructions, settings).empty() || settings.least_squares.cycles > most_cycles) return;

  std::ofstream("job.ins") << instructions;
  if (end != std::string_view::npos) std::ofstream("job.hkl") << input.substr(end + divider.size());
  std::string program = "korvan";
  std::string stem = "job";
  std::array arguments = {program.data(), stem.data()};
  const int status = korvan_main(arguments.size(), arguments.data());

  if (const std::string results = content_of("job.res"); !results.empty()) check_results_file(results);
  if (status == EXIT_SUCCESS && settings.acta) CifBlock(content_of("job.cif"));
}

}  // namespace
}  // namespace korvan::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path start = std::filesystem::current_path();
  korvan::testing::enter_own_folder();
  korvan::testing::run_job({reinterpret_cast<const char*>(data), size});
  std::filesystem::current_path(start);
  return 0;
}
