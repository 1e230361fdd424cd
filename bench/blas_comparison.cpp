#include "blas_comparison.h"

#include <dlfcn.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

#include "jobs.h"

namespace korvan::bench {
namespace {

// The Fortran interface, which every build of OpenBLAS has.
using Syrk = void(const char* uplo, const char* trans, const int* n, const int* k, const float* alpha,
                  const float* a, const int* lda, const float* beta, float* c, const int* ldc);
using SetThreadCount = void(int thread_count);

/// The library is opened only when it is measured, as what it holds would otherwise count in the peak memory
/// of every job forked after it was loaded.
void* open_blas() {
  void* library = ::dlopen("libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error("OpenBLAS is not installed");
  return library;
}

template <typename Function>
Function* symbol(void* library, const char* name) {
  void* address = ::dlsym(library, name);
  if (address == nullptr) throw std::runtime_error(std::string("OpenBLAS lacks ") + name);
  return reinterpret_cast<Function*>(address);
}

}  // namespace

double blas_normal_matrix(int thread_count) {
  constexpr int parameters = 9 * full_matrix_atoms + 1;
  constexpr int reflections = 50'000;
  constexpr int chunk = 256;
  static void* const library = open_blas();
  static Syrk* const ssyrk = symbol<Syrk>(library, "ssyrk_");
  symbol<SetThreadCount>(library, "openblas_set_num_threads")(thread_count);

  // One chunk of derivatives serves for all, as a chunk that has just been made is in cache.
  std::vector<float> derivatives(static_cast<std::size_t>(parameters) * chunk);
  std::mt19937 random(1);
  std::uniform_real_distribution<float> uniform(-1, 1);
  std::ranges::generate(derivatives, [&] { return uniform(random); });
  std::vector<float> matrix(static_cast<std::size_t>(parameters) * parameters);

  const float one = 1;
  for (int done = 0; done < reflections; done += chunk) {
    const int rows = std::min(chunk, reflections - done);
    ssyrk("U", "N", &parameters, &rows, &one, derivatives.data(), &parameters, &one, matrix.data(),
          &parameters);
  }
  return static_cast<double>(reflections) * parameters * (parameters + 1);
}

}  // namespace korvan::bench
