/*
 * Tests reflections against the cell, the resolution limits, the absences and the omitted list,
 * and keeps the counts and ranges for the closing report. A reflection has to go through admit
 * before reduce, because reduce works out sin²θ from the s_squared that admit stores. Rejections
 * are found by difference: admit counts what is read, and report subtracts what its caller says
 * was used.
 */
#include "input/reflections/sieve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "input/reflections/reindexing.h"
#include "run/columns.h"
#include "run/fatal_error.h"
#include "run/numbers.h"

namespace korvan {
namespace {

double sin2theta(const ReflectionRecord& reflection) {
  return reflection.s_squared * squared(reflection.wavelength);
}

}  // namespace

// The SHEL limits may stand in any order, and OMIT can only lower the upper one.
Sieve::Sieve(TextFile& listing, const Settings& settings, const Model& model, int merg_code,
             std::vector<Miller> omitted_reflections)
    : listing_(listing),
      settings_(settings),
      model_(model),
      merg_code_(merg_code),
      omitted_reflections_(std::move(omitted_reflections)),
      reindexes_(settings.hklf.matrix != Matrix3::Identity()),
      lowest_sin2theta_(std::ranges::min(settings.limits.shel_limits)),
      highest_sin2theta_(
          std::min(std::ranges::max(settings.limits.shel_limits), settings.limits.omit_sin2max)),
      rejections_(listing, "\n\n   h   k   l       Fo^2      Sigma      Why rejected\n", settings.detail()) {
  // The binary search in reduce needs this order. It comes after any move into the unique set, so
  // the list has to hold its indices in that form.
  std::ranges::sort(omitted_reflections_);
}

bool Sieve::admit(ReflectionRecord& reflection) {
  ++read_count_;
  if (reindexes_) {
    const std::optional<Miller> hkl = reindexed(settings_.hklf.matrix, reflection.hkl);
    if (!hkl) return false;
    reflection.hkl = *hkl;
  }
  reflection.s_squared = model_.cell.s_squared(reflection.hkl);
  const double sin2 = sin2theta(reflection);
  if (sin2 >= lowest_sin2theta_ && sin2 <= highest_sin2theta_) {
    // The limits take in the indices before any move into the unique set, even of reflections that
    // reduce then turns away.
    index_limits_.include(reflection.hkl);
    return true;
  }
  // Only a sin²θ of 1 or more gets a row; other reflections outside the limits are dropped without
  // one.
  if (sin2 >= 1 && settings_.detail() >= 1) {
    rejections_.add(reflection.hkl, reflection.fo2, reflection.sigma, "     sin(theta) greater than 1");
  }
  return false;
}

Sieve::Verdict Sieve::reduce(ReflectionRecord& reflection) {
  const SpaceGroup& symmetry = model_.symmetry;
  if (symmetry.absent_by_centring(reflection.hkl)) return absent(reflection);
  if (merg_code_ >= 1) {
    reflection.hkl =
        symmetry.unique_index(reflection.hkl, merges_friedel_opposites(merg_code_, symmetry)).hkl;
  }

  // Another domain may put intensity here. Merged data get their twin components only later.
  const bool may_be_overlaid = merg_code_ >= 2 && settings_.twin && !settings_.twin->racemic;
  if (!may_be_overlaid && symmetry.absent_by_symmetry(reflection.hkl)) return absent(reflection);
  if (std::ranges::binary_search(omitted_reflections_, reflection.hkl)) return Verdict::omitted;

  sin2theta_min_ = std::min(sin2theta_min_, sin2theta(reflection));
  sin2theta_max_ = std::max(sin2theta_max_, sin2theta(reflection));
  return Verdict::kept;
}

Sieve::Verdict Sieve::absent(const ReflectionRecord& reflection) {
  // An Fo² of 40 with a σ of 10 is a violation, one of 39 is not. It counts even when the detail
  // is too low for a row.
  if (reflection.fo2 >= 4 * reflection.sigma) {
    ++absence_violations_;
    if (settings_.detail() >= 1) {
      rejections_.add_fault(reflection.hkl, reflection.fo2, reflection.sigma,
                            "     observed but should be systematically absent");
    }
  }
  return Verdict::absent;
}

ReflectionStatistics Sieve::report(std::size_t used) const {
  const Miller& low = index_limits_.smallest();
  const Miller& high = index_limits_.largest();
  listing_.line("\n\n{}  Reflections read, of which{}  rejected\n", I<8>(read_count_),
                I<6>(read_count_ - used));
  // A largest sin²θ of 0.25 is printed as 60.00, twice the arcsine of 0.5.
  listing_.line("{} =< h =<{},{} =< k =<{},{} =< l =<{},   Max. 2-theta ={}\n", I<4>(low.h), I<3>(high.h),
                I<7>(low.k), I<3>(high.k), I<7>(low.l), I<3>(high.l),
                F<8, 2>(2 * degrees(std::asin(std::sqrt(sin2theta_max_)))));
  listing_.line("{}  Systematic absence violations", I<8>(absence_violations_));
  // This comes last so that the counts are already in the listing when the run stops.
  if (used == 0) throw FatalError("NO REFLECTION DATA");
  return {used, low, high, sin2theta_min_, sin2theta_max_};
}

}  // namespace korvan
