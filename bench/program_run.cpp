/*
 * Runs one job as a child process and gathers its figures from two sources. Wall time and peak
 * memory come from the clock and the kernel, while the reflection count and the times of the
 * stages are read from the listing that the job leaves behind.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "run/input_file.h"

namespace korvan::bench {
namespace {

/// The number at the start of the last line that holds `label`.
double number_before(std::string_view listing, std::string_view label) {
  const std::size_t end = listing.rfind(label);
  if (end == std::string_view::npos) throw std::runtime_error("the listing lacks " + std::string(label));
  // On the first line rfind gives npos, and npos + 1 wraps to 0, the start of the listing.
  const std::size_t start = listing.rfind('\n', end) + 1;
  return std::stod(std::string(listing.substr(start, end - start)));
}

void read_listing(const std::string& job, ProgramRun& run) {
  const InputFile file = InputFile::open(job + ".lst").value();
  const std::string_view listing = file.rest();
  run.reflections = number_before(listing, "Unique reflections");
  run.reading_seconds = number_before(listing, "Read intensity data");
  for (const char* stage :
       {"Set up l.s. refinement", "Generate idealized H-atoms", "Structure factors and derivatives",
        "Sum l.s. matrices", "Generate and apply antibumping", "Apply other restraints",
        "Solve l.s. equations"}) {
    run.pass_seconds += number_before(listing, stage);
  }
}

}  // namespace

ProgramRun run_program(const std::string& job) {
  const std::string console = job + ".log";
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  // If the program cannot be started, the child must leave at once, or it would go on as a second
  // copy of the benchmark. Its exit code then makes the parent throw.
  if (child == 0) {
    ::dup2(::creat(console.c_str(), 0666), STDOUT_FILENO);
    ::execl(KORVAN_PROGRAM, KORVAN_PROGRAM, job.c_str(), nullptr);
    ::_exit(EXIT_FAILURE);
  }
  int status = 0;
  rusage usage{};
  // A status other than 0 covers both a failing exit code and death by a signal.
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || status != 0) {
    throw std::runtime_error("the job failed: see " + console);
  }
  ProgramRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in KiB, so 524,288 becomes 512.
  run.megabytes = static_cast<double>(usage.ru_maxrss) / 1024;
  read_listing(job, run);
  return run;
}

}  // namespace korvan::bench
