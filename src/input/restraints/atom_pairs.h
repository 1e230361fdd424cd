#pragma once

#include <algorithm>
#include <cstddef>

#include "model/restraint_list.h"

namespace korvan {

/// The one way to write a pair whose order means nothing.
inline AtomPair ascending(const AtomPair& pair) {
  return {std::min(pair.first, pair.second), std::max(pair.first, pair.second)};
}

struct AtomPairHash {
  std::size_t operator()(const AtomPair& pair) const noexcept {
    constexpr std::size_t prime_above_any_index = 100'003;
    return pair.first.index() * prime_above_any_index + pair.second.index();
  }
};

}  // namespace korvan
