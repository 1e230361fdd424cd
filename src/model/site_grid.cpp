/*
 * Divides the cell into boxes and lists the site numbers box by box, so that a search reads only
 * the box of a point and those around it. Sites and search points go through the same reduction
 * into the cell.
 */
#include "model/site_grid.h"

#include <algorithm>
#include <numeric>

#include "run/numbers.h"

namespace korvan {

SiteGrid::SiteGrid(const UnitCell& cell, std::span<const Fractional> sites, double reach)
    : site_numbers_(sites.size()) {
  // A box is at least `reach` thick, so a neighbour is in the same box or the next one.
  const int most_divisions = 1 + truncated(3 * std::cbrt(sites.size()));
  for (int axis = 0; axis < 3; ++axis) {
    divisions_[axis] = std::clamp(truncated(1 / (reach * cell.reciprocal_edges()[axis])), 1, most_divisions);
  }

  box_starts_.resize(static_cast<std::size_t>(divisions_.prod()) + 1);
  for (const Fractional& site : sites) ++box_starts_[box_number(box_of(site))];
  std::partial_sum(box_starts_.begin(), box_starts_.end(), box_starts_.begin());
  // The partial sums hold the end of each box, and filling backwards moves them down to the
  // starts: counts 2, 0, 1 become 2, 2, 3, 3 and then 0, 2, 2, 3.
  for (std::size_t i = sites.size(); i-- > 0;) site_numbers_[--box_starts_[box_number(box_of(sites[i]))]] = i;
}

std::vector<std::size_t> SiteGrid::candidates(const Fractional& point) const {
  std::vector<std::size_t> found;
  for_each_candidate(point, [&](std::size_t site) { found.push_back(site); });
  std::ranges::sort(found);
  return found;
}

Eigen::Array3i SiteGrid::box_of(const Fractional& point) const {
  Eigen::Array3i box;
  for (int axis = 0; axis < 3; ++axis) {
    const double in_cell = point[axis] - std::floor(point[axis]);
    // A tiny negative coordinate can round to exactly 1 in the line above, which would give a box
    // past the last.
    box[axis] = std::min(truncated(in_cell * divisions_[axis]), divisions_[axis] - 1);
  }
  return box;
}

}  // namespace korvan
