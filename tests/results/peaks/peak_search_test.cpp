/*
 * Tests the search for peaks on synthetic maps whose maxima are known in advance. `map_of` adds up
 * Gaussians on a grid, `search` passes that map with a small model to `search_peaks`, and
 * `heights` and `near` reduce the outcome to numbers that can be compared with a tolerance. The
 * maps do not follow the symmetry of the model, so a test can place peaks of different height on
 * equivalent positions and see which survives.
 */
#include "results/peaks/peak_search.h"

#include <gmock/gmock.h>

#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

/// A map of the whole cell in steps of 0.02 that holds a Gaussian for each of `bumps`, and no images of them.
DensityMap map_of(const UnitCell& cell, const std::vector<Peak>& bumps) {
  DensityMap map = {given_grid({2, 3, 53}, {})};
  // The values are appended in the order section, row, column, with the column running fastest.
  // The three divisions turn the running number back into these indices and must agree with that
  // order.
  for (int point = 0; point < 53 * 53 * 53; ++point) {
    const Fractional x = map.grid.position(point / (53 * 53), point / 53 % 53, point % 53);
    double value = -1e-3 * x.sum() - 1e-3;  // a slope, so that the background has no extrema
    for (const Peak& bump : bumps)
      value += bump.height * std::exp(-4 * cell.squared_length(x - bump.position));
    map.values.push_back(static_cast<float>(value));
  }
  return map;
}

// The sign of `fmap_code` decides whether holes are listed, and `peak_count` limits how many
// extrema are kept. The densities at the atoms are all set to zero.
PeakResults search(std::string_view group, std::string_view atoms, int fmap_code, int peak_count,
                   const std::vector<Peak>& bumps) {
  Model model = read_model(instructions_in(group, atoms));
  model.residue_table.resize(1);
  Settings settings;
  settings.fmap.code = fmap_code;
  settings.plan.number = peak_count;
  return search_peaks(model, settings, map_of(model.cell, bumps), AtomDensities(model.atoms.size(), 0.0));
}

std::vector<double> heights(const PeakResults& found) {
  std::vector<double> values;
  for (const Peak& peak : found.peaks) values.push_back(peak.height);
  return values;
}

// Pointwise also demands equal lengths, so a surplus or missing peak fails. For positions, 0.01 is
// half a grid step.
auto near(const std::vector<double>& values) { return Pointwise(DoubleNear(0.01), values); }

constexpr std::string_view far_atom = "C1 1 .9 .9 .9\n";

// Peaks are ranked by absolute height: with a negative code the hole of -4 comes first and uses up
// one of the three places. The deepest hole is reported for a positive code too, although it is
// not in the list.
TEST(PeakSearch, KeepsTheStrongestAndListsHolesOnlyForANegativeCode) {
  const std::vector<Peak> bumps = {
      {{.2, .2, .1}, 1}, {{.6, .2, .3}, 3}, {{.2, .6, .5}, -4}, {{.6, .6, .6}, 2}, {{.2, .2, .8}, 0.5}};
  const PeakResults found = search("P1", far_atom, 2, 2, bumps);
  EXPECT_THAT(heights(found), near({3, 2}));
  EXPECT_THAT(found.highest->position, near({.6, .2, .3}));
  EXPECT_THAT(found.deepest->position, near({.2, .6, .5}));
  EXPECT_THAT(heights(search("P1", far_atom, -2, 3, bumps)), near({-4, 3, 2}));
}

// The peak lies 0.06 Å and 0.05 Å from the nearest grid point in x and z, where the Gaussian gives
// exp(-4 × 0.0061) = 0.976, less 0.002 for the slope.
TEST(PeakSearch, InterpolatesBetweenTheGridPoints) {
  const Peak peak = search("P1", far_atom, 2, 1, {{{.206, .4, .495}, 1}}).peaks.at(0);
  EXPECT_THAT(peak.position, Pointwise(DoubleNear(4e-4), {.206, .4, .495}));
  // The grid point has 0.974, and a third of the parabolas' rise of 0.022 is added.
  EXPECT_NEAR(peak.height, 0.981, 0.001);
}

// The first peak is 0.2 Å from C1 and leaves the list, yet it still counts as the highest of the
// map. The second, 1.4 Å from C2 and N2 on their common site, stays in the list and is noted for
// the later atom alone. The third is too far from any atom to be noted.
TEST(PeakSearch, APeakOnAnAtomGoesToThatAtomAndOneNearbyIsNotedForIt) {
  const PeakResults found = search("P1", "C1 1 .2 .2 .2\nC2 1 .6 .6 .6\nN2 3 .6 .6 .6\n", 2, 5,
                                   {{{.22, .2, .2}, 2}, {{.6, .6, .74}, 1}, {{.2, .6, .8}, 0.5}});
  EXPECT_THAT(heights(found), near({1, 0.5}));
  EXPECT_THAT(found.heights_on_atoms, near({2, 0, 0}));
  EXPECT_THAT(found.heights_near_atoms, near({2, 0, 1}));
  EXPECT_NEAR(found.highest->height, 2, 0.01);
}

// The first three peaks are one site: -x, y, -z takes the first to the second, and the C centring
// takes it to the third. The strongest one stands for all. The last is 0.01 × 14 = 0.14 Å from the
// axis at x = z = ½, so it is moved onto it and its occupancy halved.
TEST(PeakSearch, SymmetryJoinsEquivalentPeaksAndPullsOthersOntoAnAxis) {
  const PeakResults found = search(
      "C2", far_atom, 2, 5, {{{.2, .3, .2}, 2}, {{.8, .3, .8}, 3}, {{.7, .8, .2}, 2.5}, {{.51, .6, .5}, 1}});
  ASSERT_EQ(found.peaks.size(), 2);
  EXPECT_THAT(found.peaks[0].position, near({.8, .3, .8}));
  EXPECT_EQ(found.peaks[0].occupancy, 1);
  EXPECT_THAT(found.peaks[1].position, Pointwise(DoubleNear(1e-4), {.5, .6, .5}));
  EXPECT_EQ(found.peaks[1].occupancy, 0.5);
}

// Equal values on all sides give a parabola no curvature, and its vertex would be 0 / 0. The exact
// comparisons demand the grid point and its value unchanged. Section 1 is the middle one of three,
// so it has a neighbour on either side.
TEST(PeakSearch, AFlatMapHasItsPeaksOnGridPoints) {
  const Model model = read_model(instructions_in("P1", far_atom));
  const DensityMap map = {given_grid({2, 3, 3}, {}), std::vector<float>(3 * 53 * 53, 0.5)};
  const Peak first = extrema_of_section(model, map, 1).front();
  EXPECT_THAT(first.position, ElementsAre(0, 0, 0));
  EXPECT_EQ(first.height, 0.5);
}

}  // namespace
}  // namespace korvan::testing
