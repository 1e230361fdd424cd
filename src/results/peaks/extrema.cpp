#include "results/peaks/extrema.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvan {
namespace {

/// How far apart, in the values of a map, neighbours along the section axis, the rows and the columns are.
using Strides = std::array<std::ptrdiff_t, 3>;

/// Whether no neighbour across a face or an edge is higher or, for a negative value, lower.
bool is_extremum(const float* point, const Strides& strides) {
  const float sign = *point < 0 ? -1 : 1;
  const float size = sign * *point;
  const auto leads_along = [&](std::ptrdiff_t step) {
    return size >= std::max(sign * point[-step], sign * point[step]);
  };
  const auto [section, row, column] = strides;
  return leads_along(column) && leads_along(row) && leads_along(section) && leads_along(row + column) &&
         leads_along(row - column) && leads_along(section + column) && leads_along(section - column) &&
         leads_along(section + row) && leads_along(section - row);
}

/// Fits a parabola along each axis.
Peak interpolated(const float* point, const Strides& strides, const MapGrid& grid,
                  Eigen::Vector3d grid_point) {
  double height = *point;
  for (int axis = 0; axis < 3; ++axis) {
    const double before = point[-strides[axis]];
    const double after = point[strides[axis]];
    const double curvature = before + after - 2.0 * *point;
    const double half_steps = curvature == 0 ? 0 : (before - after) / curvature;
    height -= (before - after) * half_steps / 24;
    grid_point[axis] += half_steps / 2;
  }
  return {grid.position(grid_point[0], grid_point[1], grid_point[2]), height};
}

/// Averages the peak with those of its images that coincide with it. That may bring further images near.
void move_onto_special_position(Peak& peak, const Model& model) {
  constexpr int most_averagings = 3;
  const double tolerance = coincidence_tolerance(model.cell);
  for (int averaging = 0; averaging < most_averagings; ++averaging) {
    Fractional offsets;
    int images = 0;
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      const Fractional offset = nearest_lattice_difference(op(peak.position) - peak.position);
      if (model.cell.squared_length(offset) > tolerance) continue;
      offsets += offset;
      ++images;
    }
    if (images <= 1) return;
    peak.position += offsets / images;
    peak.occupancy = 1.0 / images;
  }
}

}  // namespace

double coincidence_tolerance(const UnitCell& cell) { return cell.angles().maxCoeff() > 110 ? 0.3 : 0.1; }

std::vector<Peak> extrema_of_section(const Model& model, const DensityMap& map, int section) {
  const MapGrid& grid = map.grid;
  const Strides strides = {static_cast<std::ptrdiff_t>(grid.section_size()), grid.columns.count, 1};
  std::vector<Peak> extrema;
  for (int row = 1; row + 1 < grid.rows.count; ++row) {
    for (int column = 1; column + 1 < grid.columns.count; ++column) {
      const float* point = &map.values[map.place_of(section, row, column)];
      if (!is_extremum(point, strides)) continue;
      extrema.push_back(
          interpolated(point, strides, grid, Eigen::Vector3i(section, row, column).cast<double>()));
      move_onto_special_position(extrema.back(), model);
    }
  }
  return extrema;
}

}  // namespace korvan
