#pragma once

#include <compare>
#include <tuple>

#include "model/coordinates.h"

namespace korvan {

/// The indices of a reflection. They are ordered by l, then k, then h.
struct Miller {
  int h = 0;
  int k = 0;
  int l = 0;

  Miller operator-() const { return {-h, -k, -l}; }
  bool operator==(const Miller&) const = default;
  auto operator<=>(const Miller& other) const {
    return std::tie(l, k, h) <=> std::tie(other.l, other.k, other.h);
  }

  Eigen::Vector3d as_vector() const {
    return {static_cast<double>(h), static_cast<double>(k), static_cast<double>(l)};
  }
};

}  // namespace korvan
