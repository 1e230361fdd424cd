// Measures the limits of this machine, runs the program on the simulated jobs, and sets the one against the
// other. A part of it is chosen with, for example, --benchmark_filter='peak|matrix'.

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "blas_comparison.h"
#include "jobs.h"
#include "machine_limits.h"
#include "targets.h"

namespace korvan::bench {
namespace {

/// `attempt` is made `tries` times and returns its seconds.
void add_benchmark(const std::string& name, int tries, const std::function<double()>& attempt) {
  const auto measure = [attempt](benchmark::State& state) {
    try {
      while (state.KeepRunning()) state.SetIterationTime(attempt());
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
    }
  };
  benchmark::RegisterBenchmark(name.c_str(), measure)
      ->Iterations(tries)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void add_limit(Measurements& best, const std::string& name, const std::function<double()>& work) {
  add_benchmark("limit/" + name, 8, [&best, name, work] {
    const auto start = std::chrono::steady_clock::now();
    const double amount = work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best.rates[name] = std::max(best.rates[name], amount / seconds);
    return seconds;
  });
}

void add_job(Measurements& best, const std::string& name, int tries) {
  add_benchmark("job/" + name, tries, [&best, name] {
    const ProgramRun run = run_program(name);
    if (!best.jobs.contains(name) || run.seconds < best.jobs[name].seconds) best.jobs[name] = run;
    return run.seconds;
  });
}

}  // namespace
}  // namespace korvan::bench

int main(int argc, char** argv) {
  using namespace korvan::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  std::filesystem::current_path(KORVAN_BENCH_JOBS);

  Measurements best;
  const int thread_count = std::min(omp_get_max_threads(), 8);
  add_limit(best, "peak", [=] { return multiply_add_in_registers(thread_count); });
  add_limit(best, "terms", [=] { return vector_terms(thread_count); });
  add_limit(best, "scalar", scalar_terms);
  add_limit(best, "parse", [] { return bare_parse("million1.hkl"); });
  add_job(best, "small", 20);
  // A cycle is the difference of two jobs, which doubles their noise: each job takes the best of three, and
  // the jobs take turns, so that a slow spell of a shared machine does not fall on one of them alone.
  for (int round = 0; round < 3; ++round) {
    for (const std::string name : {"matrix", "gradient", "residues", "unrestrained"}) {
      for (const int cycles : {few_cycles, many_cycles}) add_job(best, name + std::to_string(cycles), 1);
    }
  }
  for (const std::string name : {"million1", "million2"}) add_job(best, name, 5);
  // Last, as the memory that OpenBLAS keeps would count in the peak of every job forked after it.
  add_limit(best, "ssyrk", [=] { return blas_normal_matrix(thread_count); });
  // The peak once more, as a machine that others share may have been slowed by them the first time.
  add_limit(best, "peak", [=] { return multiply_add_in_registers(thread_count); });

  benchmark::RunSpecifiedBenchmarks();
  print_targets(best);
}
