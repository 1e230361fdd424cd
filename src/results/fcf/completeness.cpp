/*
 * Counts the unique reflections possible up to a limit and writes to the CIF what fraction of them
 * was measured. possible_reflection_count() tests the indices in the limiting sphere one by one,
 * or estimates from the sphere's volume when there are too many. write_completeness() needs this
 * count at the highest angle of the data and, if that is lower, at the limit of ACTA, so
 * settings.acta must hold a value.
 */
#include "results/fcf/completeness.h"

#include <algorithm>

#include "results/cif/cif_writer.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The points of the reciprocal lattice in a sphere, shared among the operations of the Laue group and the
/// centrings. In a large sphere the zones and axes, which this treats like the rest, are negligible.
double estimated_count(const UnitCell& cell, const SpaceGroup& symmetry, double radius) {
  const auto operations = static_cast<double>(symmetry.operations().size());
  return 4 * pi / 3 * std::pow(radius, 3) * cell.volume() /
         (operations * (symmetry.centrosymmetric() ? 1 : 2));
}

bool is_unique_and_present(const SpaceGroup& symmetry, const Miller& hkl) {
  return hkl > Miller() && symmetry.unique_index(hkl, true).hkl == hkl && !symmetry.absent_by_centring(hkl) &&
         !symmetry.absent_by_symmetry(hkl);
}

}  // namespace

double possible_reflection_count(const UnitCell& cell, const SpaceGroup& symmetry, double s_squared_limit) {
  constexpr double fewest_for_threads = 5e4;
  constexpr double most_to_enumerate = 1e8;
  // The radius is 1/d = 2 sin θ/λ, and no index can exceed its cell edge times this. With a limit
  // of 0.25 and an edge of 10 the radius is 1, so h runs from -10 to 10.
  const double radius = 2 * std::sqrt(s_squared_limit);
  const Eigen::Vector3i largest = (radius * cell.edges()).unaryExpr(&rounded);
  const double index_count = (2 * largest.cast<double>().array() + 1).prod() / 2;
  if (index_count > most_to_enumerate) return estimated_count(cell, symmetry, radius);

  int count = 0;
#pragma omp parallel for schedule(dynamic) reduction(+ : count) if (index_count >= fewest_for_threads)
  // Friedel opposites count as one, so negative l is left out; a unique index with l below 0 would
  // not be counted.
  for (int l = 0; l <= largest.z(); ++l) {
    for (int k = -largest.y(); k <= largest.y(); ++k) {
      for (int h = -largest.x(); h <= largest.x(); ++h) {
        if (cell.s_squared({h, k, l}) <= s_squared_limit && is_unique_and_present(symmetry, {h, k, l}))
          ++count;
      }
    }
  }
  return count;
}

void write_completeness(TextFile& cif, const RefinedStructure& structure,
                        std::span<const MergedReflection> merged) {
  const Model& model = structure.model;
  // The 1e-6 keeps reflections that lie exactly at the angle from being lost to rounding.
  const auto limit_at = [&](double theta) {
    return (squared(std::sin(theta)) + 1e-6) / squared(model.wavelength);
  };
  const auto possible_up_to = [&](double theta) {
    // At least 1, because the result is a divisor.
    return std::max(possible_reflection_count(model.cell, model.symmetry, limit_at(theta)), 1.0);
  };
  // Rounding may take sin²θ above 1, where the arcsine is undefined.
  const double theta_max = std::asin(std::sqrt(std::min(structure.data.statistics.sin2theta_max, 1.0)));
  const double theta_full = std::min(radians(*structure.settings.acta / 2), theta_max);
  const double possible = possible_up_to(theta_max);
  const double possible_full = theta_full < theta_max ? possible_up_to(theta_full) : possible;
  const auto measured_full =
      std::ranges::count_if(merged, [&, limit = limit_at(theta_full)](const MergedReflection& reflection) {
        return model.cell.s_squared(reflection.hkl) < limit;
      });

  CifWriter writer(cif);
  writer.line("_diffrn_measured_fraction_theta_max " +
              F<8, 3>(static_cast<double>(merged.size()) / possible));
  writer.line("_diffrn_reflns_theta_full           " + F<8, 2>(degrees(theta_full)));
  writer.line("_diffrn_measured_fraction_theta_full" +
              F<8, 3>(static_cast<double>(measured_full) / possible_full));
}

}  // namespace korvan
