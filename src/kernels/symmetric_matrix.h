#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "kernels/aligned_array.h"

namespace korvan {

/// The upper triangle of a symmetric matrix, kept in square tiles that suit the vector registers and caches.
template <typename Real>
class SymmetricMatrix {
 public:
  /// The edge of a tile: three of the widest vectors.
  static constexpr std::size_t edge = 192 / sizeof(Real);

  explicit SymmetricMatrix(std::size_t order = 0)
      : order_(order), elements_(tile_count() * (tile_count() + 1) / 2 * edge * edge) {}

  std::size_t order() const { return order_; }

  /// Along one side.
  std::size_t tile_count() const { return (order_ + edge - 1) / edge; }

  /// Whether work on the whole matrix takes longer than waking the threads.
  bool worth_threads() const { return order_ > 300; }

  /// The elements of a tile by rows; `row` is not greater than `column`.
  Real* tile(std::size_t row, std::size_t column) { return elements_.data() + tile_start(row, column); }
  const Real* tile(std::size_t row, std::size_t column) const {
    return elements_.data() + tile_start(row, column);
  }

  Real& operator()(std::size_t i, std::size_t j) {
    return elements_.data()[place(std::min(i, j), std::max(i, j))];
  }
  Real operator()(std::size_t i, std::size_t j) const {
    return elements_.data()[place(std::min(i, j), std::max(i, j))];
  }

  /// The elements of row `i` that lie in one column of tiles, on either side of the diagonal.
  std::array<Real, edge> row_piece(std::size_t i, std::size_t column) const {
    const std::size_t row = i / edge;
    const Real* elements = tile(std::min(row, column), std::max(row, column));
    const std::size_t below_diagonal = column < row ? edge : column == row ? i % edge : 0;
    std::array<Real, edge> piece;
    for (std::size_t j = 0; j < below_diagonal; ++j) piece[j] = elements[j * edge + i % edge];
    for (std::size_t j = below_diagonal; j < edge; ++j) piece[j] = elements[i % edge * edge + j];
    return piece;
  }

  void set_zero() { elements_.set_zero(); }

 private:
  std::size_t tile_start(std::size_t row, std::size_t column) const {
    return (row * (2 * tile_count() - row - 1) / 2 + column) * edge * edge;
  }
  std::size_t place(std::size_t i, std::size_t j) const {
    return tile_start(i / edge, j / edge) + i % edge * edge + j % edge;
  }

  std::size_t order_;
  AlignedArray<Real> elements_;
};

}  // namespace korvan
