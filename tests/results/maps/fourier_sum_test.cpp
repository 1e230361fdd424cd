/*
 * Compares the fast summation of a Fourier series with a plain sum over every coefficient, at
 * random points of the map. The summation receives the symmetry-unique coefficients, while the
 * plain sum needs all their equivalents, so `full_sphere` or the test itself must supply complete
 * sets. The remaining tests cover the axis order of the grid, the limit on working room and the
 * refusals.
 */
#include "results/maps/fourier_sum.h"

#include <gmock/gmock.h>

#include <random>

#include "run/fatal_error.h"
#include "run/numbers.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

constexpr std::size_t ample_room = 1'000'000;

Model one_atom_in(std::string_view group) {
  Model model = read_model(instructions_in(group, "C1 1 .13 .27 .31 11 .02\n"));
  // Without dispersion, F of -h -k -l is the complex conjugate of F of h k l. The unique
  // coefficients stand for their Friedel mates too, so the comparison needs this.
  model.scattering_types[0].dispersion = {};
  return model;
}

std::vector<FourierCoefficient> full_sphere(const Model& model, double resolution) {
  // No index within the resolution is lost by truncating: h is the product of the cell edge a and
  // a reciprocal vector no longer than 1/d, so it cannot exceed a/d.
  const Eigen::Vector3i last = (model.cell.edges() / resolution).unaryExpr(&truncated);
  std::vector<FourierCoefficient> sphere;
  for (int h = -last.x(); h <= last.x(); ++h) {
    for (int k = -last.y(); k <= last.y(); ++k) {
      for (int l = -last.z(); l <= last.z(); ++l) {
        const Miller hkl = {h, k, l};
        // The term 0 0 0 is passed separately as `f000`. The limit uses s = 1/(2d).
        if (hkl == Miller() || model.cell.s_squared(hkl) > squared(0.5 / resolution)) continue;
        sphere.push_back({hkl, structure_factor(model, hkl)});
      }
    }
  }
  return sphere;
}

/// Compares the map of the unique ones among `all` with the direct sum over all, at some of its points.
void expect_direct_sum(const Model& model, const std::vector<FourierCoefficient>& all, const MapGrid& grid) {
  FourierSeries series = {.f000 = 25};
  double largest_density = 0;
  for (const FourierCoefficient& term : all) {
    // Merging Friedel mates here means that one of each pair in `all` is kept, and it may be
    // either one. Both must therefore be present.
    if (model.symmetry.unique_index(term.hkl, true).hkl == term.hkl) series.coefficients.push_back(term);
    // The sum of the moduli bounds what the coefficients can add to the density, and so gives the
    // scale for the tolerance.
    largest_density += std::abs(term.value) / model.cell.volume();
  }
  const DensityMap map = sum_fourier_series(model, series, grid, ample_room);

  // The fixed seed makes a failure repeatable.
  std::mt19937 random(1);
  const auto any_point = [&](const GridAxis& axis) { return static_cast<int>(random() % axis.count); };
  for (int trial = 0; trial < 40; ++trial) {
    const int section = any_point(grid.sections);
    const int row = any_point(grid.rows);
    const int column = any_point(grid.columns);
    const Fractional x = grid.position(section, row, column);
    double sum = series.f000;
    for (const auto& [hkl, value] : all)
      sum += (value * std::polar(1.0, -two_pi * hkl.as_vector().dot(x))).real();
    ASSERT_NEAR(map.at(section, row, column), sum / model.cell.volume(), 2e-6 * largest_density);
  }
}

TEST(FourierSum, EqualsTheDirectSumOverTheFullSphere) {
  for (const SampleGroup& group : sample_groups()) {
    SCOPED_TRACE(group.name);
    const Model model = one_atom_in(group.name);
    const std::vector<FourierCoefficient> sphere = full_sphere(model, 1.87);
    // The runs cover each axis as the section axis, and both a negative axis and a negative number
    // of sections.
    for (const int axis : {1, -2, 3}) {
      expect_direct_sum(model, sphere, given_grid({2, axis, axis == 3 ? -19 : 7}, {-3.7, -2, 11, 2.9, 2, 3}));
    }
  }
}

// Rows and columns step by 1% from whole percentages, so indices that differ by 100 give the same
// factor at each point: 173 acts as 73 and -260 as 40. Such terms must add up and not overwrite
// one another.
TEST(FourierSum, TakesIndicesBeyondThePeriodOfTheGrid) {
  std::vector<FourierCoefficient> all;
  for (const Miller hkl : {Miller{50, -50, 1}, {-51, 49, 60}, {100, 100, 2}, {3, 173, 0}, {-260, 0, 7}}) {
    const std::complex<double> value(hkl.l + 1, 0.1 * hkl.h);
    all.insert(all.end(), {{hkl, value}, {-hkl, std::conj(value)}});
  }
  for (const int axis : {1, 2, 3})
    expect_direct_sum(one_atom_in("P1"), all, given_grid({2, axis, 5}, {0, -1, 4, 1.3, 1, 1}));
}

TEST(FourierSum, ANegativeAxisExchangesRowsAndColumns) {
  const Grid grid = {10, 20, 30, 1, 2, 3};
  // The three starts and steps belong to sections, rows and columns, not to x, y and z. Point 1 of
  // the sections is (10 + 1)% = 0.11, and the other two are 0.22 and 0.33.
  EXPECT_TRUE(given_grid({2, 2, 5}, grid).position(1, 1, 1).isApprox(Fractional(0.33, 0.11, 0.22)));
  EXPECT_TRUE(given_grid({2, -2, 5}, grid).position(1, 1, 1).isApprox(Fractional(0.22, 0.11, 0.33)));
}

TEST(FourierSum, LeavesOutTheIndexPairsForWhichThereIsNoRoom) {
  const FourierSeries series = {0, {{{1, 2, 1}, 500}, {{9000, 9000, 1}, 500}}};
  const DensityMap map =
      sum_fourier_series(one_atom_in("P1"), series, given_grid({2, 3, 3}, {0, 0, 0}), 5200);
  // This is (101² + 1)/2 = 5101, half of a square of indices from -50 to 50 with the origin. It
  // fits the room of 5200, which the pair 9000 9000 would far exceed.
  EXPECT_EQ(map.plane_cell_count, 50 * 101 + 51);
  EXPECT_EQ(map.used_pair_count, 1);
  // The kept term and its Friedel mate give 1000 over the cell volume, which is 1. With the second
  // term the value would be 2.
  EXPECT_NEAR(map.at(0, 0, 0), 1, 1e-5);
}

TEST(FourierSum, RefusesWhatItCannotSum) {
  const struct {
    FourierSeries series;
    int sections;
    const char* message;
  } refusals[] = {
      {{}, 5, "NO DATA FOR FOURIER"},
      {{0, {{{1, 1, 1}, 1}}}, 0, "INSUFFICIENT MEMORY FOR FOURIER"},
      {{0, {{{1, 1, 1}, 1}}}, -1'000'000'000, "INSUFFICIENT MEMORY FOR FOURIER"},
      {{0, {{{1, 1, 500'000'000}, 1}}}, 5, "INSUFFICIENT MEMORY FOR FOURIER"},
  };
  const Model model = one_atom_in("P1");
  for (const auto& refusal : refusals) {
    // The grid is made outside the lambda, so an error thrown here would not be taken for the
    // expected refusal.
    const MapGrid grid = given_grid({2, 3, refusal.sections}, {});
    EXPECT_THAT([&] { sum_fourier_series(model, refusal.series, grid, ample_room); },
                ::testing::ThrowsMessage<FatalError>(refusal.message));
  }
}

}  // namespace
}  // namespace korvan::testing
