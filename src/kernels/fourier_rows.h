#pragma once

#include <complex>
#include <cstddef>
#include <span>

#include "kernels/aligned_array.h"

namespace korvan {

/// Rows of complex numbers, at first all zero. Each row holds its real parts, then its imaginary parts, both
/// padded to whole vectors.
class ComplexRows {
 public:
  static constexpr std::size_t widest_vector = 16;

  ComplexRows(std::size_t row_count, std::size_t length)
      : padded_length_((length + widest_vector - 1) / widest_vector * widest_vector),
        parts_(2 * row_count * padded_length_) {}

  std::size_t padded_length() const { return padded_length_; }

  float* real(std::size_t row) { return parts_.data() + 2 * row * padded_length_; }
  const float* real(std::size_t row) const { return parts_.data() + 2 * row * padded_length_; }
  float* imaginary(std::size_t row) { return real(row) + padded_length_; }
  const float* imaginary(std::size_t row) const { return real(row) + padded_length_; }

  std::complex<float> at(std::size_t row, std::size_t i) const { return {real(row)[i], imaginary(row)[i]}; }

  void set(std::size_t row, std::size_t i, std::complex<float> value) {
    real(row)[i] = value.real();
    imaginary(row)[i] = value.imag();
  }

 private:
  std::size_t padded_length_;
  AlignedArray<float> parts_;
};

/// Sets row `sum_row` of `sums` to Σ factors[k] · (row k of `rows`): a Fourier sum along one axis, for a
/// whole row of points at once. The rows of both have the same length.
void combine_rows(std::span<const std::complex<float>> factors, const ComplexRows& rows, ComplexRows& sums,
                  std::size_t sum_row);

}  // namespace korvan
