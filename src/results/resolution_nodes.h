#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "run/numbers.h"

namespace korvan {

/// What falls off with resolution is tabulated at nodes evenly spaced in s², from 0 to the limit of the data.
constexpr int resolution_intervals = 10;
template <typename Value>
using NodeValues = std::array<Value, resolution_intervals + 1>;

/// A resolution between a node and the next.
class NodePlace {
 public:
  /// `intervals` is s² in units of the nodes' spacing.
  explicit NodePlace(double intervals)
      : node_(std::clamp(truncated(intervals), 0, resolution_intervals - 1)), fraction_(intervals - node_) {}

  template <typename Value>
  void add(NodeValues<Value>& sums, const Value& value) const {
    sums[node_] += (1 - fraction_) * value;
    sums[node_ + 1] += fraction_ * value;
  }

  template <typename Value>
  Value interpolate(const NodeValues<Value>& values) const {
    return (1 - fraction_) * values[node_] + fraction_ * values[node_ + 1];
  }

 private:
  int node_;
  double fraction_;
};

}  // namespace korvan
