#pragma once

#include <array>
#include <cstddef>

#include "model/model.h"
#include "model/settings.h"
#include "run/text_file.h"

namespace korvan {

/// One direction of the grid. Its start and step are in hundredths of the cell edge.
struct GridAxis {
  int cell_axis = 0;  ///< 0 to 2 for a to c
  double start = 0;
  double step = 0;
  int count = 0;

  /// The fractional coordinate at a point's number, which need not be whole.
  double coordinate(double point) const { return (start + point * step) / 100; }
};

/// The points of a map: sections of rows of columns. Within a section, starts and steps are whole numbers.
struct MapGrid {
  GridAxis sections;
  GridAxis columns;
  GridAxis rows;

  std::size_t section_size() const { return static_cast<std::size_t>(columns.count) * rows.count; }
  Fractional position(double section, double row, double column) const;
};

/// The grid that FMAP with an axis and GRID describe.
MapGrid given_grid(const Fmap& fmap, const Grid& grid);

/// A grid over one asymmetric unit with a margin of one step, its spacing near a third of the resolution.
MapGrid automatic_grid(const Model& model, double sin2theta_max);

/// Shows an automatic grid as the instructions that would give it.
void list_automatic_grid(TextFile& listing, int map_code, const MapGrid& grid);

}  // namespace korvan
