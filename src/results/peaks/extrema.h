#pragma once

#include <vector>

#include "model/model.h"
#include "results/maps/fourier_sum.h"

namespace korvan {

/// A peak of a map or, with a negative height, a hole.
struct Peak {
  Fractional position;
  double height = 0;
  double occupancy = 1;  ///< less than 1 on a special position
};

/// The squared distance, in Å², within which two sites of a map count as one. It is wider for an oblique
/// cell, whose grid locates a peak less well.
double coincidence_tolerance(const UnitCell& cell);

/// The peaks and holes among the inner points of an inner section, row by row. Each is located between the
/// grid points and, when it is near a special position, moved onto that.
std::vector<Peak> extrema_of_section(const Model& model, const DensityMap& map, int section);

}  // namespace korvan
