#pragma once

#include <algorithm>
#include <cstddef>

#include "model/reflections.h"
#include "refine/pass/reflection_run.h"
#include "run/job.h"

namespace korvan {

/// The threads that get any reflections when the blocks are dealt out in turn.
inline std::size_t slots_for(const Job& job, const ReflectionData& data) {
  return std::clamp<std::size_t>(data.blocks.size(), 1, static_cast<std::size_t>(job.thread_count));
}

/// Calls `work(run, block number)` for every block, on the threads, each of which has its own `run`.
template <typename Work>
void for_each_block(const Job& job, const Model& model, const ScatteringModel& scattering,
                    const ReflectionData& data, Work work) {
#pragma omp parallel num_threads(slots_for(job, data))
  {
    ReflectionRun run(model, scattering);
#pragma omp for schedule(static, 1) nowait
    for (std::size_t block = 0; block < data.blocks.size(); ++block) work(run, block);
  }
}

}  // namespace korvan
