#include <cstdlib>

#include "input/instructions.h"
#include "run/job.h"

int main(int argc, char** argv) {
  korvan::Job job;
  try {
    korvan::read_instructions(job, korvan::start_job(job, {argv, static_cast<std::size_t>(argc)}));
    korvan::finish_job(job);
    return EXIT_SUCCESS;
  } catch (const korvan::FatalError& error) {
    korvan::abandon_job(job, error);
    return EXIT_FAILURE;
  }
}
