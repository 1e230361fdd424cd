#pragma once

#include <string>

namespace korvan::bench {

/// What one run of the program took.
struct ProgramRun {
  double seconds = 0;
  double reading_seconds = 0;  ///< of the reflections, with their merging
  double pass_seconds = 0;     ///< all the passes together
  double megabytes = 0;        ///< at the peak
  double reflections = 0;      ///< unique ones
};

/// Runs the job of this name in the current folder. Throws when it fails.
ProgramRun run_program(const std::string& job);

}  // namespace korvan::bench
