#include "kernels/rank_update.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/rank_update.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace korvan::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// A patch of the matrix is summed in registers: 8 × 3 vectors where there are 32 of them, else 4 × 3.
constexpr std::size_t patch_rows = HWY_MAX_BYTES >= 64 ? 8 : 4;
constexpr std::size_t patch_vectors = 3;

template <typename Real>
using Tag = hn::CappedTag<Real, 64 / sizeof(Real)>;

template <typename Real>
HWY_INLINE void update_patch(Real* patch, const Real* left, const Real* right, std::size_t depth, Real sign) {
  constexpr Tag<Real> tag;
  constexpr std::size_t width = hn::MaxLanes(tag);
  constexpr std::size_t edge = SymmetricMatrix<Real>::edge;

  hn::Vec<Tag<Real>> sums[patch_rows][patch_vectors];
#pragma GCC unroll 24
  for (std::size_t n = 0; n < patch_rows * patch_vectors; ++n) {
    sums[n / patch_vectors][n % patch_vectors] = hn::Zero(tag);
    __builtin_prefetch(patch + n / patch_vectors * edge + n % patch_vectors * width, 1);
  }
#pragma GCC unroll 2
  for (std::size_t k = 0; k < depth * edge; k += edge) {
#pragma GCC unroll 24
    for (std::size_t n = 0; n < patch_rows * patch_vectors; ++n) {
      const std::size_t i = n / patch_vectors;
      const std::size_t j = n % patch_vectors;
      sums[i][j] = hn::MulAdd(hn::Set(tag, left[k + i]), hn::Load(tag, right + k + j * width), sums[i][j]);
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
void update_band(SymmetricMatrix<Real>& matrix, const Panels<Real>& panels, std::size_t depth,
                 std::size_t band, Real sign) {
  constexpr std::size_t edge = SymmetricMatrix<Real>::edge;
  constexpr std::size_t patch_columns = patch_vectors * hn::MaxLanes(Tag<Real>());
  for (std::size_t column = band; column < matrix.tile_count(); ++column) {
    for (std::size_t row = band; row < band + band_height && row <= column; ++row) {
      for (std::size_t j = 0; j < edge; j += patch_columns) {
        for (std::size_t i = 0; i < edge; i += patch_rows) {
          update_patch(matrix.tile(row, column) + i * edge + j, panels.panel(row) + i,
                       panels.panel(column) + j, depth, sign);
        }
      }
    }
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

}  // namespace
}  // namespace korvan::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvan {

HWY_EXPORT(add_products);
HWY_EXPORT(subtract_products);

void add_products(SymmetricMatrix<float>& matrix, const Panels<float>& panels, std::size_t depth,
                  std::size_t band) {
  HWY_DYNAMIC_DISPATCH(add_products)(matrix, panels, depth, band);
}

void subtract_products(SymmetricMatrix<double>& matrix, const Panels<double>& panels, std::size_t depth,
                       std::size_t band) {
  HWY_DYNAMIC_DISPATCH(subtract_products)(matrix, panels, depth, band);
}

}  // namespace korvan
#endif
