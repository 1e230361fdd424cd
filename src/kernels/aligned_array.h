#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace korvan {

/// Memory that begins on a cache line and is filled with zeros. Free it with std::free.
void* allocate_zeroed_lines(std::size_t bytes);

/// Numbers for vector code: aligned for the widest vectors, and at first all zero.
template <typename Real>
class AlignedArray {
 public:
  explicit AlignedArray(std::size_t size = 0)
      : elements_(static_cast<Real*>(allocate_zeroed_lines(size * sizeof(Real)))), size_(size) {}

  Real* data() { return elements_.get(); }
  const Real* data() const { return elements_.get(); }
  std::size_t size() const { return size_; }

  void set_zero() { std::fill_n(data(), size_, Real{0}); }

 private:
  struct Free {
    void operator()(Real* elements) const { std::free(elements); }
  };

  std::unique_ptr<Real, Free> elements_;
  std::size_t size_;
};

}  // namespace korvan
