#pragma once

#include <cstddef>
#include <vector>

#include "input/reflections/index_limits.h"
#include "input/reflections/suspect_list.h"
#include "model/model.h"
#include "model/reflections.h"
#include "model/settings.h"

namespace korvan {

/// Whether MERG `merg_code` takes Friedel opposites for the same reflection.
inline bool merges_friedel_opposites(int merg_code, const SpaceGroup& symmetry) {
  return merg_code >= 3 || symmetry.centrosymmetric();
}

/// The tests that a reflection must pass to be used, and the account of those that were put to them.
class Sieve {
 public:
  enum class Verdict { kept, absent, omitted };

  Sieve(TextFile& listing, const Settings& settings, const Model& model, int merg_code,
        std::vector<Miller> omitted_reflections);

  /// Gives a reflection of the file the indices of the cell and its sin θ/λ. False when it is no reflection
  /// of this cell, or lies outside the limits of SHEL and OMIT.
  bool admit(ReflectionRecord& reflection);

  /// Moves an admitted reflection, or a twin component of it, into the unique set if MERG asks for that.
  Verdict reduce(ReflectionRecord& reflection);

  std::size_t absence_violations() const { return absence_violations_; }

  /// Lists what was read, of which `used` lines came through. Without any the run stops.
  ReflectionStatistics report(std::size_t used) const;

 private:
  Verdict absent(const ReflectionRecord& reflection);

  TextFile& listing_;
  const Settings& settings_;
  const Model& model_;
  int merg_code_;
  std::vector<Miller> omitted_reflections_;  ///< sorted
  bool reindexes_;
  double lowest_sin2theta_;
  double highest_sin2theta_;

  SuspectList rejections_;
  std::size_t read_count_ = 0;
  std::size_t absence_violations_ = 0;
  IndexLimits index_limits_;
  double sin2theta_min_ = 1;
  double sin2theta_max_ = 0;
};

}  // namespace korvan
