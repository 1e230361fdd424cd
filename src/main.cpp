/*
 * Runs one refinement from the command line to the reports. Each stage takes what the earlier ones
 * produced: instructions, resolved names, connections, restraints and reflections, then the
 * cycles, the final pass and the output.
 */
#include <cstdlib>

#include "input/connectivity/connect_atoms.h"
#include "input/instructions.h"
#include "input/names/resolve_names.h"
#include "input/reflections/read_reflections.h"
#include "input/restraints/generate_restraints.h"
#include "refine/refinement.h"
#include "results/model_report.h"
#include "results/report_maps.h"
#include "run/heap.h"
#include "run/job.h"

namespace korvan {
namespace {

void run(Job& job, std::span<char*> arguments) {
  Instructions instructions = read_instructions(job, start_job(job, arguments));
  // A reference into `instructions`, not a copy, so all stages work on the same model.
  Model& model = instructions.model;
  const Settings& settings = instructions.settings;

  const ResolvedRecords resolved = resolve_names(job, settings, instructions.store, model);
  connect_atoms(job, settings, resolved, model);
  RestraintList restraints = generate_restraints(job, settings, model, resolved);
  const ReflectionData data = read_reflections(job, instructions, restraints);

  Refinement refinement(job, model, settings, restraints, data, instructions.card_copy_stream);
  while (refinement.cycles_remain()) refinement.cycle();
  // Runs even when the loop above had no cycle to do; the reports need its outcome.
  const Outcome outcome = refinement.final_pass();

  const RefinedStructure structure{model, settings, restraints, data, outcome};
  report_model(job, structure);
  report_maps(job, structure);
  finish_job(job);
}

}  // namespace
}  // namespace korvan

int main(int argc, char** argv) {
  korvan::prefer_large_pages();
  // Declared outside the try block so that the handler can still use it.
  korvan::Job job;
  try {
    korvan::run(job, {argv, static_cast<std::size_t>(argc)});
    return EXIT_SUCCESS;
  } catch (const korvan::FatalError& error) {
    // Only FatalError ends here; other exceptions leave main.
    korvan::abandon_job(job, error);
    return EXIT_FAILURE;
  }
}
