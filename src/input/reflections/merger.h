#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "input/reflections/index_limits.h"
#include "input/reflections/reflection_file.h"
#include "input/reflections/suspect_list.h"

namespace korvan {

struct MergeStatistics {
  double r_int = 0;
  std::size_t inconsistent_count = 0;
  std::size_t working_words = 0;  ///< of array B, for the listing
};

/// Averages the measurements that have the same indices.
class Merger {
 public:
  using Receiver = std::function<void(const ReflectionLine&)>;

  /// Room is made for `expected_count` measurements.
  explicit Merger(std::size_t expected_count) { measurements_.reserve(expected_count); }

  /// Its indices are those of the unique set.
  void add(const ReflectionLine& line);

  std::size_t measurement_count() const { return measurements_.size(); }

  /// Hands on the means in the order of their indices, and lists those whose measurements disagree.
  MergeStatistics merge(TextFile& listing, int detail, const Receiver& receive) const;

 private:
  struct Measurement {
    Miller hkl;
    bool marked_for_test = false;
    double fo2 = 0;
    double sigma = 0;
    double s_squared = 0;
  };

  struct Mean;

  static Mean mean_of(std::span<const Measurement> equivalents);
  std::vector<std::uint32_t> sorted_order() const;
  std::span<const std::uint32_t> gather_equivalents(std::span<const std::uint32_t> order,
                                                    std::vector<Measurement>& equivalents) const;

  std::vector<Measurement> measurements_;
  IndexLimits raw_index_limits_;
};

}  // namespace korvan
