#pragma once

#include <map>
#include <string>

#include "program_run.h"

namespace korvan::bench {

/// The best of all tries.
struct Measurements {
  std::map<std::string, double> rates;  ///< the work that each limit does in a second
  std::map<std::string, ProgramRun> jobs;
};

/// Prints each result as a ratio beside its target, leaving out those whose measurements were not made.
void print_targets(const Measurements& measurements);

}  // namespace korvan::bench
