#pragma once

#include "results/fcf/merged_reflections.h"
#include "results/refined_structure.h"
#include "results/resolution_nodes.h"

namespace korvan {

/// Weights for the map of an incomplete model: m, how far a calculated phase can be trusted, and D, the part
/// of Fc that is right. They follow from the mean intensities at eleven resolutions, evenly spaced in s².
class SimWeights {
 public:
  explicit SimWeights(const RefinedStructure& structure);

  /// m·Fo - D·Fc
  double weighted_difference(const MergedReflection& reflection) const;

  /// The factor that takes away half of the fall-off of the amplitudes with resolution.
  double sharpening(const Miller& hkl) const;

 private:
  NodePlace place_of(double s_squared) const;

  const Model& model_;
  double node_spacing_;
  NodeValues<double> inverse_mean_fo2_{};
  NodeValues<double> inverse_mean_fc2_{};
  NodeValues<double> d_squared_{};
  double unsharpened_level_ = 0;  ///< inverse_mean_fo2_ where sharpening changes nothing
};

}  // namespace korvan
