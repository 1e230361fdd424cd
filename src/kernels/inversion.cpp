// Gauss-Jordan elimination by blocks, in the symmetric form known as sweeping. With D = L·Lᵀ the block of
// pivots, C its columns of the matrix and E those of the unit matrix, one sweep is the rank update
//
//     M -= W·Wᵀ,  W = (C - E)·L⁻ᵀ,
//
// less 2 on the diagonal of the block. After all sweeps M is minus the inverse. The pivots are those of
// ordinary elimination, so they can be damped one by one. The matrix is first scaled to a unit diagonal, so
// that E is not lost beside C.

#include "kernels/inversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

#include "kernels/rank_update.h"

namespace korvan {
namespace {

using Matrix = SymmetricMatrix<double>;
constexpr std::size_t edge = Matrix::edge;
constexpr std::size_t widest_block = 4 * edge;

/// The pivots of one sweep.
class PivotBlock {
 public:
  /// Factorizes the block, and adds to the diagonal of `matrix` what the damping adds to the pivots.
  PivotBlock(Matrix& matrix, std::size_t first, const PivotDamping& damping, std::span<const double> scales)
      : first_(first), size_(std::min(widest_block, matrix.order() - first)), factor_(size_ * size_) {
    for (std::size_t i = 0; i < size_; ++i) {
      for (std::size_t j = i; j < size_; ++j) row(i)[j] = matrix(first + i, first + j);
    }
    for (std::size_t i = 0; i < size_; ++i) {
      const double scale = scales[first + i];
      const double pivot = std::max(damping.factor * row(i)[i], damping.floor * scale * scale);
      matrix(first + i, first + i) += pivot - row(i)[i];
      row(i)[i] = pivot;
      eliminate(i);
    }
  }

  std::size_t size() const { return size_; }

  /// One panel of W.
  void fill_panel(const Matrix& matrix, std::size_t tile_row, double* panel) const {
    for (std::size_t k = 0; k < size_; ++k) {
      const std::array<double, edge> column = column_less_unit(matrix, tile_row, first_ + k);
      std::ranges::copy(column, panel + k * edge);
    }
    solve_from_right(factor_.data(), size_, panel);
  }

  /// A sweep leaves 2 too much on the diagonal of its block.
  void lower_diagonal(Matrix& matrix) const {
    for (std::size_t i = first_; i < first_ + size_; ++i) matrix(i, i) -= 2;
  }

 private:
  double* row(std::size_t i) { return &factor_[i * size_]; }

  void eliminate(std::size_t i) {
    double* pivot_row = row(i);
    const double reciprocal_root = 1 / std::sqrt(pivot_row[i]);
    for (std::size_t j = i; j < size_; ++j) pivot_row[j] *= reciprocal_root;
    for (std::size_t k = i + 1; k < size_; ++k) {
      double* later_row = row(k);
      const double multiplier = pivot_row[k];
#pragma omp simd
      for (std::size_t j = k; j < size_; ++j) later_row[j] -= multiplier * pivot_row[j];
    }
  }

  static std::array<double, edge> column_less_unit(const Matrix& matrix, std::size_t tile_row,
                                                   std::size_t j) {
    std::array<double, edge> column = matrix.row_piece(j, tile_row);
    if (j / edge == tile_row) column[j % edge] -= 1;
    return column;
  }

  std::size_t first_;
  std::size_t size_;
  std::vector<double> factor_;  ///< Lᵀ by rows
};

/// M(i, j) *= factor·scales[i]·scales[j]
void rescale(Matrix& matrix, std::span<const double> scales, double factor) {
#pragma omp parallel for schedule(dynamic) if (matrix.worth_threads())
  for (std::size_t row = 0; row < matrix.tile_count(); ++row) {
    for (std::size_t column = row; column < matrix.tile_count(); ++column) {
      double* tile = matrix.tile(row, column);
      for (std::size_t i = 0; i < edge; ++i) {
        const double row_scale = factor * scales[row * edge + i];
#pragma omp simd
        for (std::size_t j = 0; j < edge; ++j) tile[i * edge + j] *= row_scale * scales[column * edge + j];
      }
    }
  }
}

}  // namespace

void invert(Matrix& matrix, const PivotDamping& damping) {
  std::vector<double> scales(matrix.tile_count() * edge);
  for (std::size_t i = 0; i < matrix.order(); ++i)
    scales[i] = 1 / std::sqrt(std::max(matrix(i, i), damping.floor));
  rescale(matrix, scales, 1);

  // The threads stay together through all the sweeps; one of them factorizes each block.
  Panels<double> panels(matrix, widest_block);
  std::optional<PivotBlock> block;
#pragma omp parallel if (matrix.worth_threads())
  {
    for (std::size_t first = 0; first < matrix.order(); first += widest_block) {
#pragma omp single
      {
        if (block) block->lower_diagonal(matrix);
        block.emplace(matrix, first, damping, scales);
      }
#pragma omp for schedule(static)
      for (std::size_t row = 0; row < matrix.tile_count(); ++row)
        block->fill_panel(matrix, row, panels.panel(row));
#pragma omp for schedule(dynamic)
      for (std::size_t band = 0; band < matrix.tile_count(); band += band_height) {
        subtract_products(matrix, panels, block->size(), band);
      }
    }
  }
  if (block) block->lower_diagonal(matrix);
  rescale(matrix, scales, -1);
}

std::vector<double> multiply(const Matrix& matrix, std::span<const double> vector) {
  std::vector<double> padded(vector.begin(), vector.end());
  padded.resize(matrix.tile_count() * edge);

  std::vector<double> product(matrix.order());
#pragma omp parallel for schedule(static) if (matrix.worth_threads())
  for (std::size_t first = 0; first < matrix.order(); first += edge) {
    for (std::size_t column = 0; column < matrix.tile_count(); ++column) {
      for (std::size_t i = first; i < std::min(first + edge, matrix.order()); ++i) {
        const std::array<double, edge> piece = matrix.row_piece(i, column);
        product[i] += std::inner_product(piece.begin(), piece.end(), &padded[column * edge], 0.0);
      }
    }
  }
  return product;
}

}  // namespace korvan
