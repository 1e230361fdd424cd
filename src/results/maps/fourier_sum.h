#pragma once

#include <cstddef>
#include <vector>

#include "model/model.h"
#include "results/maps/fourier_coefficients.h"
#include "results/maps/map_grid.h"

namespace korvan {

struct DensityMap {
  MapGrid grid;
  std::vector<float> values;  ///< in e/Å³, section by section and row by row

  std::size_t plane_cell_count = 0;  ///< the in-plane index pairs within the limits of the data
  std::size_t used_pair_count = 0;   ///< those of them that have a reflection

  std::size_t place_of(int section, int row, int column) const {
    return (static_cast<std::size_t>(section) * grid.rows.count + row) * grid.columns.count + column;
  }
  float at(int section, int row, int column) const { return values[place_of(section, row, column)]; }

  bool worth_threads() const { return values.size() > 200'000; }
};

/// Sums `series` at the points of `grid`. When its reflections span more in-plane index pairs than
/// `most_plane_cells`, the outermost are left out.
DensityMap sum_fourier_series(const Model& model, const FourierSeries& series, const MapGrid& grid,
                              std::size_t most_plane_cells);

}  // namespace korvan
