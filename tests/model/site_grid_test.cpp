/*
 * Checks a neighbour search in an oblique periodic cell against the lattice distance computed for
 * every pair.
 */
#include "model/site_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvan {
namespace {

TEST(SiteGrid, OffersEverySiteWithinReachOnceInAnObliqueCell) {
  const UnitCell cell({{31, 7, 24}, {72, 118, 101}});
  constexpr double reach = 3;
  std::vector<Fractional> sites(400);
  // Coordinates run from -2 to 2, so sites lie in different cells and have to be matched across
  // lattice translations.
  for (Fractional& site : sites) site = 2 * Eigen::Vector3d::Random();
  const SiteGrid grid(cell, sites, reach);

  for (const Fractional& point : sites) {
    const std::vector<std::size_t> found = grid.candidates(point);
    // Without this bound, a grid that offered all sites would pass.
    EXPECT_LT(found.size(), sites.size() / 2);
    for (std::size_t i = 0; i < sites.size(); ++i) {
      if (cell.squared_lattice_distance(sites[i] - point) > reach * reach) continue;
      EXPECT_EQ(std::ranges::count(found, i), 1);
    }
  }
}

}  // namespace
}  // namespace korvan
