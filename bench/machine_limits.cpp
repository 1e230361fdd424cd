/*
 * Each loop returns how much work it did, and its caller divides that by the time taken. The two
 * vector loops are compiled once for each Highway target, and their wrappers pick a target at run
 * time and run it on a team of threads. The scalar loop and the parse stay on the calling thread.
 * Results go to DoNotOptimize, as the compiler could otherwise drop the work.
 */
#include "machine_limits.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>

#include "run/input_file.h"

// clang-format off
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file of this name again for each further target, so it has to be
// this very file. What stands under HWY_ONCE is compiled a single time.
#define HWY_TARGET_INCLUDE "machine_limits.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>
// clang-format on

HWY_BEFORE_NAMESPACE();
namespace korvan::bench::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using Floats = hn::ScalableTag<float>;

double multiply_adds() {
  constexpr int rounds = 20'000'000;
  constexpr int chain_count = 12;  // enough to hide the latency, and few enough for sixteen registers
  const Floats d;
  const auto factor = hn::Set(d, 0.999F);
  const auto addend = hn::Set(d, 0.002F);
  hn::Vec<Floats> chains[chain_count];
  // Different starting values keep the chains from being twelve copies of one computation. Each
  // tends to 0.002 / (1 - 0.999) = 2, so the numbers neither overflow nor fade into denormals.
  for (int i = 0; i < chain_count; ++i) chains[i] = hn::Iota(d, i);
  for (int round = 0; round < rounds; ++round) {
#pragma GCC unroll 12
    for (auto& chain : chains) chain = hn::MulAdd(chain, factor, addend);
  }
  for (const auto& chain : chains) benchmark::DoNotOptimize(hn::GetLane(hn::SumOfLanes(d, chain)));
  // A multiply-add counts as two flop: eight lanes give 2 * 20,000,000 * 12 * 8 = 3.84e9 for one
  // thread.
  return 2.0 * rounds * chain_count * static_cast<double>(hn::Lanes(d));
}

double terms() {
  constexpr int rounds = 4'000'000;
  const Floats d;
  auto angle = hn::Iota(d, 0);
  auto a = hn::Zero(d);
  auto b = hn::Zero(d);
  for (int round = 0; round < rounds; ++round) {
    const auto damping = hn::Exp(d, hn::Mul(angle, hn::Set(d, -0.05F)));
    a = hn::MulAdd(damping, hn::Cos(d, angle), a);
    b = hn::MulAdd(damping, hn::Sin(d, angle), b);
    angle = hn::Add(angle, hn::Set(d, 1e-5F));
  }
  benchmark::DoNotOptimize(hn::GetLane(hn::SumOfLanes(d, hn::Add(a, b))));
  return rounds * static_cast<double>(hn::Lanes(d));
}

}  // namespace korvan::bench::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvan::bench {

HWY_EXPORT(multiply_adds);
HWY_EXPORT(terms);

namespace {

// Each thread does the whole of the work, not a share of it, so the sum grows with the number of
// threads.
double on_every_thread(int thread_count, double (*work)()) {
  double amount = 0;
#pragma omp parallel num_threads(thread_count) reduction(+ : amount)
  amount += work();
  return amount;
}

template <typename Number>
void parse_field(std::string_view line, std::size_t start, std::size_t width) {
  const char* end = line.data() + start + width;
  Number number = 0;
  // from_chars does not skip leading blanks, so the start is moved to the first character that is
  // not one.
  std::from_chars(line.data() + line.find_first_not_of(' ', start), end, number);
  benchmark::DoNotOptimize(number);
}

}  // namespace

double multiply_add_in_registers(int thread_count) {
  return on_every_thread(thread_count, HWY_DYNAMIC_DISPATCH(multiply_adds));
}

double vector_terms(int thread_count) { return on_every_thread(thread_count, HWY_DYNAMIC_DISPATCH(terms)); }

double scalar_terms() {
  constexpr int term_count = 4'000'000;
  double a = 0;
  double b = 0;
  for (int term = 0; term < term_count; ++term) {
    const double angle = 1e-5 * term;
    const double damping = std::exp(-0.05 * angle);
    a += damping * std::cos(angle);
    b += damping * std::sin(angle);
  }
  benchmark::DoNotOptimize(a + b);
  return term_count;
}

double bare_parse(const std::string& name) {
  InputFile file = InputFile::open(name).value();
  double line_count = 0;
  for (; const std::optional<std::string_view> line = file.next_line(); ++line_count) {
    for (const std::size_t start : {0, 4, 8}) parse_field<int>(*line, start, 4);
    for (const std::size_t start : {12, 20}) parse_field<double>(*line, start, 8);
  }
  return line_count;
}

}  // namespace korvan::bench
#endif
