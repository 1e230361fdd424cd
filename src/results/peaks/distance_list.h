#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace korvan {

/// The shortest of the distances offered to it, in ascending order. Distances that agree to rounding keep
/// the order in which they came, and count once when they are between the same sites: a special position
/// gives the same distance by several operations.
template <typename Sites>
class DistanceList {
 public:
  /// The margin, in Å², by which an entry is shorter than the squared distance it was offered with.
  static constexpr double margin = 0.001;

  struct Entry {
    double squared_distance;
    Sites sites;

    double distance() const { return std::sqrt(std::max(squared_distance, 0.0)); }
  };

  DistanceList(std::size_t capacity, double squared_cutoff) : capacity_(capacity), cutoff_(squared_cutoff) {}

  const std::vector<Entry>& entries() const { return entries_; }

  /// Tells whether the distance has become the first of the list.
  bool offer(double squared_distance, const Sites& sites) {
    if (!(squared_distance <= cutoff_)) return false;
    std::size_t place = entries_.size();
    while (place > 0 && entries_[place - 1].squared_distance > squared_distance) --place;
    const bool repeated = place > 0 && entries_[place - 1].sites == sites &&
                          entries_[place - 1].squared_distance >= squared_distance - 2 * margin;
    if (repeated) return false;

    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(place),
                    {squared_distance - margin, sites});
    if (entries_.size() > capacity_) entries_.pop_back();
    if (place + 1 == capacity_) cutoff_ = squared_distance - margin;
    return place == 0;
  }

 private:
  std::size_t capacity_;
  double cutoff_;
  std::vector<Entry> entries_;
};

}  // namespace korvan
