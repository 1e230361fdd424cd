#include "kernels/rank_update.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/rank_update.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace korvan::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

template <typename Real>
using Tag = hn::CappedTag<Real, 64 / sizeof(Real)>;

// A patch of the matrix is summed in registers, one vector for each of its rows and vectors, while the
// patch's rows of P are broadcast and its columns of P loaded.
//
// Where there are 32 vector registers a patch is 8 rows by 3 vectors, the whole width of a tile: 24 sums, 3
// columns and a broadcast leave 4 registers free. Its operands come straight from the panels.
//
// With 16 registers a patch is 6 rows by 2 vectors: 12 sums, 2 columns and a broadcast. Its 2 vectors are one
// cache line of a column panel for each step in depth, and a tile is 3 of them wide and 8 patches high. Such
// processors have small level-1 caches, so the depth is taken in chunks whose line of the column panel stays
// there while all the patches of a band pass by, and each patch's rows of P are first copied next to each
// other: a chunk of them takes only 6 numbers a step instead of a whole line of the panel.
constexpr bool wide_registers = HWY_MAX_BYTES >= 64;
constexpr std::size_t patch_rows = wide_registers ? 8 : 6;
constexpr std::size_t patch_vectors = wide_registers ? 3 : 2;
constexpr std::size_t chunk_depth = 256;

template <typename Real>
constexpr std::size_t patch_columns = patch_vectors* hn::MaxLanes(Tag<Real>());

/// patch ± Σ left[k]·right[k], with `left_step` and `right_step` numbers between one step and the next.
template <typename Real>
HWY_INLINE void update_patch(Real* patch, const Real* left, std::size_t left_step, const Real* right,
                             std::size_t depth, Real sign) {
  constexpr Tag<Real> tag;
  constexpr std::size_t width = hn::MaxLanes(tag);
  constexpr std::size_t edge = SymmetricMatrix<Real>::edge;
  constexpr std::size_t right_step = edge;

  hn::Vec<Tag<Real>> sums[patch_rows][patch_vectors];
#pragma GCC unroll 24
  for (std::size_t n = 0; n < patch_rows * patch_vectors; ++n) {
    sums[n / patch_vectors][n % patch_vectors] = hn::Zero(tag);
    __builtin_prefetch(patch + n / patch_vectors * edge + n % patch_vectors * width, 1);
  }
#pragma GCC unroll 2
  for (std::size_t k = 0; k < depth; ++k) {
#pragma GCC unroll 24
    for (std::size_t n = 0; n < patch_rows * patch_vectors; ++n) {
      const std::size_t i = n / patch_vectors;
      const std::size_t j = n % patch_vectors;
      sums[i][j] = hn::MulAdd(hn::Set(tag, left[k * left_step + i]),
                              hn::Load(tag, right + k * right_step + j * width), sums[i][j]);
    }
  }
#pragma GCC unroll 24
  for (std::size_t n = 0; n < patch_rows * patch_vectors; ++n) {
    Real* elements = patch + n / patch_vectors * edge + n % patch_vectors * width;
    hn::Store(
        hn::MulAdd(hn::Set(tag, sign), sums[n / patch_vectors][n % patch_vectors], hn::Load(tag, elements)),
        tag, elements);
  }
}

template <typename Real>
void update_band_from_panels(SymmetricMatrix<Real>& matrix, const Panels<Real>& panels, std::size_t depth,
                             std::size_t band, Real sign) {
  constexpr std::size_t edge = SymmetricMatrix<Real>::edge;
  for (std::size_t column = band; column < matrix.tile_count(); ++column) {
    for (std::size_t row = band; row < band + band_height && row <= column; ++row) {
      for (std::size_t j = 0; j < edge; j += patch_columns<Real>) {
        for (std::size_t i = 0; i < edge; i += patch_rows) {
          update_patch(matrix.tile(row, column) + i * edge + j, panels.panel(row) + i, edge,
                       panels.panel(column) + j, depth, sign);
        }
      }
    }
  }
}

/// The rows of P for each patch of a band, next to each other: by row of tiles, patch and step in depth.
template <typename Real>
class BandRows {
 public:
  static constexpr std::size_t edge = SymmetricMatrix<Real>::edge;
  static constexpr std::size_t patches = edge / patch_rows;
  static_assert(edge % patch_rows == 0);

  BandRows(const Panels<Real>& panels, std::size_t depth, std::size_t band, std::size_t rows)
      : depth_(depth), band_(band), elements_(storage(rows * edge * depth)) {
    for (std::size_t row = 0; row < rows; ++row) {
      const Real* panel = panels.panel(band + row);
      for (std::size_t patch = 0; patch < patches; ++patch) {
        Real* copy = patch_rows_of(band + row, patch);
        for (std::size_t k = 0; k < depth; ++k) {
#pragma GCC unroll 8
          for (std::size_t i = 0; i < patch_rows; ++i)
            copy[k * patch_rows + i] = panel[k * edge + patch * patch_rows + i];
        }
      }
    }
  }

  const Real* patch_rows_of(std::size_t row, std::size_t patch) const {
    return elements_ + ((row - band_) * patches + patch) * depth_ * patch_rows;
  }

 private:
  Real* patch_rows_of(std::size_t row, std::size_t patch) {
    return elements_ + ((row - band_) * patches + patch) * depth_ * patch_rows;
  }

  /// Each thread keeps its copy from band to band.
  static Real* storage(std::size_t size) {
    thread_local AlignedArray<Real> buffer;
    if (buffer.size() < size) buffer = AlignedArray<Real>(size);
    return buffer.data();
  }

  std::size_t depth_;
  std::size_t band_;
  Real* elements_;
};

template <typename Real>
void update_band_in_chunks(SymmetricMatrix<Real>& matrix, const Panels<Real>& panels, std::size_t depth,
                           std::size_t band, Real sign) {
  constexpr std::size_t edge = SymmetricMatrix<Real>::edge;
  const std::size_t last_row = std::min(band + band_height, matrix.tile_count()) - 1;
  const BandRows<Real> rows(panels, depth, band, last_row - band + 1);
  for (std::size_t column = band; column < matrix.tile_count(); ++column) {
    // The columns of the last tile that lie past the matrix are left out.
    const std::size_t width = std::min(edge, matrix.order() - column * edge);
    for (std::size_t k = 0; k < depth; k += chunk_depth) {
      const std::size_t chunk = std::min(chunk_depth, depth - k);
      for (std::size_t j = 0; j < width; j += patch_columns<Real>) {
        const Real* right = panels.panel(column) + k * edge + j;
        for (std::size_t row = band; row <= std::min(last_row, column); ++row) {
          for (std::size_t patch = 0; patch < BandRows<Real>::patches; ++patch) {
            update_patch(matrix.tile(row, column) + patch * patch_rows * edge + j,
                         rows.patch_rows_of(row, patch) + k * patch_rows, patch_rows, right, chunk, sign);
          }
        }
      }
    }
  }
}

template <typename Real>
void update_band(SymmetricMatrix<Real>& matrix, const Panels<Real>& panels, std::size_t depth,
                 std::size_t band, Real sign) {
  if constexpr (wide_registers) {
    update_band_from_panels(matrix, panels, depth, band, sign);
  } else {
    update_band_in_chunks(matrix, panels, depth, band, sign);
  }
}

void add_products(SymmetricMatrix<float>& matrix, const Panels<float>& panels, std::size_t depth,
                  std::size_t band) {
  update_band(matrix, panels, depth, band, 1.0F);
}

void subtract_products(SymmetricMatrix<double>& matrix, const Panels<double>& panels, std::size_t depth,
                       std::size_t band) {
  update_band(matrix, panels, depth, band, -1.0);
}

void solve_from_right(const double* upper, std::size_t size, double* panel) {
  constexpr Tag<double> tag;
  constexpr std::size_t width = hn::MaxLanes(tag);
  constexpr std::size_t edge = SymmetricMatrix<double>::edge;
  constexpr std::size_t vectors = edge / width;
  for (std::size_t k = 0; k < size; ++k) {
    double* column = panel + k * edge;
    hn::Vec<Tag<double>> sums[vectors];
#pragma GCC unroll 24
    for (std::size_t v = 0; v < vectors; ++v) sums[v] = hn::Load(tag, column + v * width);
    for (std::size_t earlier = 0; earlier < k; ++earlier) {
      const auto multiplier = hn::Set(tag, upper[earlier * size + k]);
#pragma GCC unroll 24
      for (std::size_t v = 0; v < vectors; ++v)
        sums[v] = hn::NegMulAdd(multiplier, hn::Load(tag, panel + earlier * edge + v * width), sums[v]);
    }
    const auto reciprocal = hn::Set(tag, 1 / upper[k * size + k]);
#pragma GCC unroll 24
    for (std::size_t v = 0; v < vectors; ++v)
      hn::Store(hn::Mul(reciprocal, sums[v]), tag, column + v * width);
  }
}

}  // namespace
}  // namespace korvan::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvan {

HWY_EXPORT(add_products);
HWY_EXPORT(subtract_products);
HWY_EXPORT(solve_from_right);

void add_products(SymmetricMatrix<float>& matrix, const Panels<float>& panels, std::size_t depth,
                  std::size_t band) {
  HWY_DYNAMIC_DISPATCH(add_products)(matrix, panels, depth, band);
}

void subtract_products(SymmetricMatrix<double>& matrix, const Panels<double>& panels, std::size_t depth,
                       std::size_t band) {
  HWY_DYNAMIC_DISPATCH(subtract_products)(matrix, panels, depth, band);
}

void solve_from_right(const double* upper, std::size_t size, double* panel) {
  HWY_DYNAMIC_DISPATCH(solve_from_right)(upper, size, panel);
}

}  // namespace korvan
#endif
