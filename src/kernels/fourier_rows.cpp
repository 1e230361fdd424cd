/*
 * Sums rows of complex numbers, each times its own complex factor, with vector instructions picked
 * at run time. Highway includes the file again for each processor target it compiles, and the
 * outer combine_rows, compiled once, calls the version that suits the running processor.
 */
#include "kernels/fourier_rows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/fourier_rows.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace korvan::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void combine_rows(std::span<const std::complex<float>> factors, const ComplexRows& rows, ComplexRows& sums,
                  std::size_t sum_row) {
  // Vectors hold at most 16 floats and rows are padded to multiples of 16, so no tail is left: a
  // length of 20 becomes 32, two steps of 16 or four of 8.
  const hn::CappedTag<float, ComplexRows::widest_vector> tag;
  for (std::size_t i = 0; i < rows.padded_length(); i += hn::Lanes(tag)) {
    // The four products are summed apart, so that none waits for another.
    auto real_real = hn::Zero(tag);
    auto real_imaginary = hn::Zero(tag);
    auto imaginary_real = hn::Zero(tag);
    auto imaginary_imaginary = hn::Zero(tag);
    for (std::size_t k = 0; k < factors.size(); ++k) {
      const auto factor_real = hn::Set(tag, factors[k].real());
      const auto factor_imaginary = hn::Set(tag, factors[k].imag());
      const auto row_real = hn::Load(tag, rows.real(k) + i);
      const auto row_imaginary = hn::Load(tag, rows.imaginary(k) + i);
      real_real = hn::MulAdd(factor_real, row_real, real_real);
      real_imaginary = hn::MulAdd(factor_real, row_imaginary, real_imaginary);
      imaginary_real = hn::MulAdd(factor_imaginary, row_real, imaginary_real);
      imaginary_imaginary = hn::MulAdd(factor_imaginary, row_imaginary, imaginary_imaginary);
    }
    // (a + bi)(c + di) = (ac - bd) + (ad + bc)i. The old row is overwritten, so without factors it
    // becomes zero.
    hn::Store(hn::Sub(real_real, imaginary_imaginary), tag, sums.real(sum_row) + i);
    hn::Store(hn::Add(real_imaginary, imaginary_real), tag, sums.imaginary(sum_row) + i);
  }
}

}  // namespace korvan::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace korvan {

HWY_EXPORT(combine_rows);

void combine_rows(std::span<const std::complex<float>> factors, const ComplexRows& rows, ComplexRows& sums,
                  std::size_t sum_row) {
  HWY_DYNAMIC_DISPATCH(combine_rows)(factors, rows, sums, sum_row);
}

}  // namespace korvan
#endif
