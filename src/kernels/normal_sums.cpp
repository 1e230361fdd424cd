#include "kernels/normal_sums.h"

#include <algorithm>
#include <array>

#include "kernels/row_operations.h"

namespace korvan {

NormalSums::NormalSums(std::size_t parameter_count, bool full_matrix)
    : parameter_sums_(parameter_count),
      normal_matrix_(full_matrix ? parameter_count : 0),
      panels_(normal_matrix_, panel_capacity) {}

void NormalSums::clear() {
  std::ranges::fill(parameter_sums_, ParameterSums());
  normal_matrix_.set_zero();
  panels_.set_zero();
  depth_ = 0;
}

void NormalSums::begin_run(std::size_t length, const RunValues& residual, const RunValues& calculated) {
  run_length_ = length;
  depth_ += length;
  residual_ = &residual;
  calculated_ = &calculated;
}

void NormalSums::add_row(std::size_t parameter, const RunValues& derivatives) {
  const RowProducts products = dot_products(derivatives, *residual_, *calculated_, run_length_);
  parameter_sums_[parameter] += {products.with_first, products.with_second, products.with_itself};

  if (normal_matrix_.order() == 0) return;
  float* row = &panels_(parameter, depth_ - run_length_);
#pragma GCC unroll 8
  for (std::size_t i = 0; i < run_length_; ++i) row[i * Panels<float>::edge] = derivatives[i];
}

void NormalSums::update_matrix() {
  // Each band is a task, so that threads that have finished their own reflections take over bands of those
  // that are behind, as a thread on a processor shared with other work often is. A band's sums are the same
  // whichever thread makes them, and the panels stay in place until all bands are done.
  for (std::size_t band = 0; band < normal_matrix_.tile_count() && depth_ > 0; band += band_height) {
#pragma omp task default(none) firstprivate(band) shared(normal_matrix_, panels_, depth_)
    add_products(normal_matrix_, panels_, depth_, band);
  }
#pragma omp taskwait
  depth_ = 0;
}

void sum_matrices(std::span<const SymmetricMatrix<float>* const> parts, SymmetricMatrix<double>& total) {
  // A tile of floats covers two by two tiles of doubles.
  constexpr std::size_t edge = SymmetricMatrix<double>::edge;
  constexpr std::size_t wide_edge = SymmetricMatrix<float>::edge;
  static_assert(wide_edge == 2 * edge);

#pragma omp parallel for schedule(dynamic, 2) if (total.worth_threads())
  for (std::size_t row = 0; row < total.tile_count(); ++row) {
    for (std::size_t column = row; column < total.tile_count(); ++column) {
      double* sum = total.tile(row, column);
      std::fill_n(sum, edge * edge, 0.0);
      for (const SymmetricMatrix<float>* part : parts) {
        const float* quarter = part->tile(row / 2, column / 2) + (row % 2 * wide_edge + column % 2) * edge;
        for (std::size_t i = 0; i < edge; ++i) {
#pragma omp simd
          for (std::size_t j = 0; j < edge; ++j) sum[i * edge + j] += quarter[i * wide_edge + j];
        }
      }
    }
  }
}

}  // namespace korvan
