#pragma once

#include <algorithm>

#include "model/miller.h"

namespace korvan {

/// The smallest and the largest h, k and l of some reflections; zeros when there are none.
class IndexLimits {
 public:
  void include(const Miller& hkl) {
    if (empty_) smallest_ = largest_ = hkl;
    empty_ = false;
    smallest_ = {std::min(smallest_.h, hkl.h), std::min(smallest_.k, hkl.k), std::min(smallest_.l, hkl.l)};
    largest_ = {std::max(largest_.h, hkl.h), std::max(largest_.k, hkl.k), std::max(largest_.l, hkl.l)};
  }

  const Miller& smallest() const { return smallest_; }
  const Miller& largest() const { return largest_; }

 private:
  Miller smallest_;
  Miller largest_;
  bool empty_ = true;
};

}  // namespace korvan
