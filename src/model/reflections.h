#pragma once

#include <cstddef>
#include <vector>

#include "model/coordinates.h"
#include "model/miller.h"

namespace korvan {

/// A measurement, or one twin component of it. The components of a measurement form a twin group, and the
/// last of them carries the measurement's values. Without twinning every reflection is a group of one.
struct ReflectionRecord {
  Miller hkl;
  int batch = 1;           ///< the batch or twin component, from 1; for HKLF 6 the multiplicity
  bool ends_group = true;  ///< false for all components but the last
  double fo2 = 0;
  double sigma = 0;
  double s_squared = 0;  ///< (sin θ/λ)²
  double wavelength = 0;
};

/// The unit in which reflections are dealt to the threads. A twin group is never split.
struct ReflectionBlock {
  static constexpr std::size_t capacity = 1255;

  std::vector<ReflectionRecord>
      reflections;  ///< working ones, then the free-R test set, then suppressed ones
  std::size_t working_count = 0;
  std::size_t unsuppressed_count = 0;  ///< the working ones and the test set
};

/// What the batch numbers mean.
enum class Twinning {
  none,           ///< batches, scaled by BASF
  components,     ///< twin components, from TWIN or HKLF 5
  multiplicities  ///< overlapping reflections of HKLF 6
};

struct ReflectionStatistics {
  std::size_t reflections_used = 0;  ///< read less rejected, before merging
  Miller smallest_indices;
  Miller largest_indices;
  double sin2theta_min = 1;
  double sin2theta_max = 0;
  double r_int = 0;
  double r_sigma = 0;
};

struct ReflectionData {
  std::vector<ReflectionBlock> blocks;
  Twinning twinning = Twinning::none;
  int component_count = 0;  ///< of a twin
  int merg_code = 0;        ///< as applied, which HKLF and BASF may have lowered
  ReflectionStatistics statistics;

  /// MERG 3 and 4 average every reflection with its Friedel opposite, which leaves no difference between
  /// the two hands to measure.
  bool friedel_opposites_averaged() const { return merg_code >= 3; }

  /// Projects onto the directions in which the origin floats; its trace is their number. Zero when none does.
  Matrix3 polar_projector = Matrix3::Zero();
};

}  // namespace korvan
