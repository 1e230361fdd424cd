#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/coordinates.h"
#include "model/unit_cell.h"

namespace korvan {

/// Sorts sites into boxes of the unit cell, so that a neighbour search need not try them all.
class SiteGrid {
 public:
  /// `reach` is the longest distance, in Å, that searches will be interested in.
  SiteGrid(const UnitCell& cell, std::span<const Fractional> sites, double reach);

  /// The numbers of the sites that may lie within reach of `point` or of one of its lattice translates,
  /// in ascending order. Some will be farther away: the caller measures.
  std::vector<std::size_t> candidates(const Fractional& point) const;

  /// Calls `visit` with each of those numbers, in no particular order.
  template <typename Visitor>
  void for_each_candidate(const Fractional& point, Visitor&& visit) const {
    const Eigen::Array3i first = box_of(point) + divisions_ - 1;
    const Eigen::Array3i end = first + divisions_.min(3);
    for (int z = first.z(); z < end.z(); ++z) {
      for (int y = first.y(); y < end.y(); ++y) {
        for (int x = first.x(); x < end.x(); ++x) {
          const std::size_t box = box_number({wrapped(x, 0), wrapped(y, 1), wrapped(z, 2)});
          for (std::size_t i = box_starts_[box]; i < box_starts_[box + 1]; ++i) visit(site_numbers_[i]);
        }
      }
    }
  }

 private:
  Eigen::Array3i box_of(const Fractional& point) const;

  int wrapped(int box, int axis) const {
    while (box >= divisions_[axis]) box -= divisions_[axis];
    return box;
  }

  std::size_t box_number(const Eigen::Array3i& box) const {
    return (static_cast<std::size_t>(box.z()) * divisions_.y() + box.y()) * divisions_.x() + box.x();
  }

  Eigen::Array3i divisions_;
  std::vector<std::size_t> box_starts_;  ///< where each box begins in site_numbers_, and where the last ends
  std::vector<std::size_t> site_numbers_;  ///< box by box
};

}  // namespace korvan
