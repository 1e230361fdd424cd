/*
 * Turns the best measurements into ratios and prints each beside its target. Lookups give NaN for
 * what was not measured, arithmetic carries it along, and figure() drops any line whose value is
 * NaN, so a filtered run needs no special cases. The work of a job is counted from the sizes in
 * jobs.h and the reflections in its listing.
 */
#include "targets.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>

#include "jobs.h"

namespace korvan::bench {
namespace {

/// What was not measured spoils every figure that depends on it, which is then not printed.
constexpr double unmeasured = std::numeric_limits<double>::quiet_NaN();

double rate(const Measurements& measurements, const std::string& limit) {
  return measurements.rates.contains(limit) ? measurements.rates.at(limit) : unmeasured;
}

ProgramRun job(const Measurements& measurements, const std::string& name) {
  if (measurements.jobs.contains(name)) return measurements.jobs.at(name);
  // One value for each member of ProgramRun: a member added there without one here would be 0 and
  // pass for a measurement.
  return {unmeasured, unmeasured, unmeasured, unmeasured, unmeasured};
}

/// A job that was run with few and with many cycles.
struct CycledJob : ProgramRun {
  // The base is the longer job, so `seconds` is already its time when the cycle is worked out.
  // With 14 s for six cycles and 6 s for two, a cycle takes (14 - 6) / 4 = 2 s, and what both jobs
  // do once cancels.
  CycledJob(const Measurements& measurements, const std::string& name)
      : ProgramRun(job(measurements, name + std::to_string(many_cycles))),
        cycle_seconds((seconds - job(measurements, name + std::to_string(few_cycles)).seconds) /
                      (many_cycles - few_cycles)) {}

  double cycle_seconds;
};

void figure(std::string_view label, double value, std::string_view unit) {
  if (!std::isnan(value)) fmt::print("{:<52}{:9.3f}   {}\n", label, value, unit);
}

void under(std::string_view label, double value, double target) {
  // NaN compares false and would read as missed, but figure() then prints nothing.
  figure(label, value, fmt::format("under {:<9}{}", target, value < target ? "met" : "MISSED"));
}

void at_least(std::string_view label, double value, double target) {
  figure(label, value, fmt::format("at least {:<6}{}", target, value >= target ? "met" : "MISSED"));
}

void print_small_job(const Measurements& measurements) {
  const ProgramRun small = job(measurements, "small");
  // One pass more than the cycles is counted: 2450 reflections give 21 * 2450 * 20 * 4 = 4,116,000
  // terms.
  const double terms = (small_cycles + 1) * small.reflections * small_atoms * operator_count;
  figure("small: whole process", small.seconds, "s");
  under("  over its terms at the scalar rate", small.seconds * rate(measurements, "scalar") / terms, 1);
  under("  peak memory, MB", small.megabytes, 50);
}

void print_full_matrix(const Measurements& measurements) {
  constexpr double parameters = 9 * full_matrix_atoms + 1;
  const CycledJob matrix(measurements, "matrix");
  // The triangle has n (n + 1) / 2 elements, each taking a multiplication and an addition per
  // reflection. The count must match that of blas_normal_matrix() for the ratio to its rate to
  // hold.
  const double flop = matrix.reflections * parameters * (parameters + 1);
  figure("full matrix: a cycle", matrix.cycle_seconds, "s");
  at_least("  flop rate over the peak", flop / matrix.cycle_seconds / rate(measurements, "peak"), 0.65);
  // This is the time of a whole cycle over the time ssyrk would need for the same flop, so below 1
  // the cycle is the faster.
  under("  over OpenBLAS's ssyrk of its matrix alone",
        matrix.cycle_seconds * rate(measurements, "ssyrk") / flop, 0.85);
  under("  peak memory, MB", matrix.megabytes, 1024);
}

void print_conjugate_gradient(const Measurements& measurements) {
  const CycledJob gradient(measurements, "gradient");
  const double terms = gradient.reflections * gradient_atoms * operator_count;
  figure("conjugate gradient: a cycle", gradient.cycle_seconds, "s");
  at_least("  term rate over the limit", terms / gradient.cycle_seconds / rate(measurements, "terms"), 0.15);
  under("  peak memory, MB", gradient.megabytes, 1024);

  const CycledJob residues(measurements, "residues");
  const CycledJob unrestrained(measurements, "unrestrained");
  figure("the same in restrained residues: a cycle", residues.cycle_seconds, "s");
  figure("  without the restraints", unrestrained.cycle_seconds, "s");
  // A ratio of 1.2 between the two cycles means that the restraints add 0.2.
  under("  what the restraints add to it", residues.cycle_seconds / unrestrained.cycle_seconds - 1, 0.25);
  // What lies outside the passes is the whole time less theirs, here expressed in cycles so that
  // it does not depend on the machine's speed alone.
  under("  before and after the passes, in cycles",
        (residues.seconds - residues.pass_seconds) / residues.cycle_seconds, 3);
  figure("  peak memory, MB", residues.megabytes, "");
}

void print_unmerged(const Measurements& measurements) {
  const ProgramRun million = job(measurements, "million1");
  figure("a million unmerged reflections: read and merged", million.reading_seconds, "s");
  // Seconds times lines per second gives the lines a bare parse would manage meanwhile: 0.2 s at
  // 10 million a second is 2 million, or 2 over the job's million.
  under("  over a bare parse", million.reading_seconds * rate(measurements, "parse") / 1e6, 3);
  // The unit column holds the expected value here, as this ratio has no target to meet or miss.
  figure("  twice the lines take", job(measurements, "million2").reading_seconds / million.reading_seconds,
         "about 2");
  figure("  peak memory, MB", million.megabytes, "");
}

}  // namespace

void print_targets(const Measurements& measurements) {
  fmt::print("\n");
  figure("peak", rate(measurements, "peak") / 1e9, "Gflop/s");
  figure("term rate", rate(measurements, "terms") / 1e9, "G/s");
  figure("scalar rate", rate(measurements, "scalar") / 1e9, "G/s");
  figure("bare parse", rate(measurements, "parse") / 1e6, "M lines/s");
  figure("OpenBLAS's ssyrk of the full-matrix job", rate(measurements, "ssyrk") / 1e9, "Gflop/s");
  print_small_job(measurements);
  print_full_matrix(measurements);
  print_conjugate_gradient(measurements);
  print_unmerged(measurements);
}

}  // namespace korvan::bench
