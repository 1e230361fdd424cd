#pragma once

#include <optional>
#include <vector>

#include "model/model.h"
#include "model/settings.h"
#include "results/maps/fourier_sum.h"
#include "results/maps/residue_reliability.h"
#include "results/peaks/extrema.h"

namespace korvan {

struct PeakResults {
  std::vector<Peak> peaks;  ///< the strongest that are not on atoms, by decreasing magnitude
  std::optional<Peak> highest;
  std::optional<Peak> deepest;
  std::vector<double> heights_on_atoms;  ///< by atom; 0 without a peak there
  std::vector<double>
      heights_near_atoms;  ///< by atom: the highest peak within 2 Å whose nearest watched atom it is
};

/// The atoms that have `densities` are the watched ones.
PeakResults search_peaks(const Model& model, const Settings& settings, const DensityMap& map,
                         const AtomDensities& densities);

}  // namespace korvan
