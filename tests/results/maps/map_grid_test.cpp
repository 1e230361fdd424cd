#include "results/maps/map_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "run/numbers.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

Model model_in(std::string_view group) { return read_model(instructions_in(group, "C1 1 .1 .2 .3\n")); }

MapGrid grid_at(const Model& model, double resolution) {
  return automatic_grid(model, squared(model.wavelength / (2 * resolution)));
}

std::string listed(const MapGrid& grid) {
  TextFile listing;
  list_automatic_grid(listing, 2, grid);
  return listing.text();
}

/// Whether the grid point nearest to a lattice translate of `x` is an inner one.
bool is_searched(const GridAxis& axis, const Fractional& x) {
  const double offset = x[axis.cell_axis] - axis.coordinate(0.49);
  return offset - std::floor(offset) <= (axis.count - 1.98) * axis.step / 100;
}

TEST(MapGrid, EveryPointOfTheCellHasAnImageAmongTheSearchedPoints) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> coordinate(0, 1);
  for (const SampleGroup& group : sample_groups()) {
    const Model model = model_in(group.name);
    for (const double resolution : {0.3, 0.8}) {
      const MapGrid grid = grid_at(model, resolution);
      for (int trial = 0; trial < 300; ++trial) {
        const Fractional x = {coordinate(random), coordinate(random), coordinate(random)};
        const bool covered =
            std::ranges::any_of(model.symmetry.operations(), [&](const SymmetryOperator& op) {
              return is_searched(grid.sections, op(x)) && is_searched(grid.rows, op(x)) &&
                     is_searched(grid.columns, op(x));
            });
        ASSERT_TRUE(covered) << group.name << " at " << x.transpose();
      }
    }
  }
}

TEST(MapGrid, TakesTheSmallestBoxWithTheSpacingNearestAThirdOfTheResolution) {
  // The target is 0.256 Å. A quarter of any axis will do, and b and c with steps of 0.19 and 0.20 Å come
  // nearest.
  EXPECT_EQ(listed(grid_at(model_in("P212121"), 0.8)),
            "\n\n FMAP and GRID set by program\n\n"
            " FMAP   2   1  11\n"
            " GRID    -3.125  -2  -2     3.125   2   2\n");
  // Steps of 0.2 Å exceed a target of 0.128 Å by more than that together, so the rows are long.
  EXPECT_EQ(listed(grid_at(model_in("P1"), 0.4)),
            "\n\n FMAP and GRID set by program\n\n"
            " FMAP   2   3 -82\n"
            " GRID    -1.266  -1  -1     1.266   1   1\n");
}

}  // namespace
}  // namespace korvan::testing
