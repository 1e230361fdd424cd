#pragma once

// The rank-k update M ± P·Pᵀ, in which both the normal matrix and its inversion spend their time.

#include <cstddef>

#include "kernels/aligned_array.h"
#include "kernels/symmetric_matrix.h"

namespace korvan {

/// The columns of P, cut into panels as high as a tile of the matrix. A panel's columns follow each other.
template <typename Real>
class Panels {
 public:
  static constexpr std::size_t edge = SymmetricMatrix<Real>::edge;

  Panels(const SymmetricMatrix<Real>& matrix, std::size_t capacity)
      : capacity_(capacity), elements_(matrix.tile_count() * capacity * edge) {}

  Real* panel(std::size_t tile_row) { return elements_.data() + tile_row * capacity_ * edge; }
  const Real* panel(std::size_t tile_row) const { return elements_.data() + tile_row * capacity_ * edge; }

  Real& operator()(std::size_t row, std::size_t column) {
    return panel(row / edge)[column * edge + row % edge];
  }

  void set_zero() { elements_.set_zero(); }

 private:
  std::size_t capacity_;
  AlignedArray<Real> elements_;
};

/// The update goes through the matrix in bands of this many rows of tiles, whose panels stay in cache.
constexpr std::size_t band_height = 4;

/// Adds P·Pᵀ, from the first `depth` columns of P, to the band that begins at this row of tiles.
void add_products(SymmetricMatrix<float>& matrix, const Panels<float>& panels, std::size_t depth,
                  std::size_t band);

void subtract_products(SymmetricMatrix<double>& matrix, const Panels<double>& panels, std::size_t depth,
                       std::size_t band);

/// Replaces the columns of one panel P by P·U⁻¹, where U is upper triangular, of order `size`, and given by
/// rows.
void solve_from_right(const double* upper, std::size_t size, double* panel);

}  // namespace korvan
