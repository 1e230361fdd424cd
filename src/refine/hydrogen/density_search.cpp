#include "refine/hydrogen/density_search.h"

#include <algorithm>

#include "model/labels.h"
#include "model/word_count.h"
#include "refine/agreement.h"
#include "refine/hydrogen/ideal_geometry.h"
#include "run/columns.h"
#include "run/fatal_error.h"
#include "run/numbers.h"

namespace korvan {
namespace {

constexpr std::size_t points_per_circle = 24;

void check_pivot(const Model& model, const HydrogenGroup& group) {
  if (group.pivot && !model.is_hydrogen(model.atoms[*group.pivot]) &&
      model.atoms[*group.pivot].neighbours.size() == 1)
    return;
  throw FatalError(atom_label(model, group.pivot.value_or(group.first)) +
                   " NOT BONDED TO SUITABLE ATOM FOR AFIX");
}

std::optional<AtomRef> reference_atom(const Model& model, AtomIndex pivot, AtomRef bonded) {
  if (bonded.is_copy()) return std::nullopt;
  for (const AtomRef ref : model.source(bonded).neighbours) {
    if (ref != pivot) return ref;
  }
  return std::nullopt;
}

std::string hundredths(std::span<const double> densities, int width) {
  std::string fields;
  for (const double density : densities)
    fields += integer_field(std::clamp(rounded(100 * density), -9999, 9999), width);
  return fields;
}

void list_circle(TextFile& listing, const Model& model, const HydrogenGroup& group,
                 std::optional<AtomRef> reference, std::span<const double> densities) {
  const std::string pivot = atom_label(model, *group.pivot);
  listing.line(
      "\n\n Difference electron density (eA^-3x100) at 15 degree intervals for AFIX{} group attached to {}",
      I<4>(group.afix_code.mn()), pivot);
  listing.line(
      " The center of the range is eclipsed (cis) to {} and rotation is clockwise looking down {} to {}",
      reference ? atom_label(model, *reference) : "no atom", pivot,
      atom_label(model, model.atoms[*group.pivot].neighbours.front()));
  listing.line(" {}", hundredths(densities, 5));
}

/// The densities of the points that the group's own symmetry makes alike, averaged.
std::vector<double> folded(std::span<const double> densities, std::size_t hydrogen_count) {
  std::vector<double> profile(points_per_circle / hydrogen_count);
  for (std::size_t i = 0; i < points_per_circle; ++i)
    profile[i % profile.size()] += densities[i] / static_cast<double>(hydrogen_count);
  return profile;
}

/// Puts the hydrogen atoms at the top of the parabola through the highest point of `profile`.
void place_at_maximum(Model& model, const HydrogenGroup& group, std::span<const Fractional> points,
                      std::span<const double> profile) {
  const std::size_t period = profile.size();
  const auto best =
      static_cast<std::size_t>(profile.rend() - std::max_element(profile.rbegin(), profile.rend()) - 1);
  const double before = profile[(best + period - 1) % period];
  const double after = profile[(best + 1) % period];
  const double offset = 0.5 * (after - before) / std::max(2 * profile[best] - before - after, 1e-8);
  if (!std::isfinite(offset)) throw refinement_unstable();

  for (std::size_t j = 0; j < group.size(); ++j) {
    const std::size_t middle = best + j * period;
    const auto point = [&](std::size_t steps) { return points[(middle + steps) % points_per_circle]; };
    model.atoms[group.first + j].place_at(
        (1 - squared(offset)) * point(0) +
        offset / 2 * ((offset + 1) * point(1) + (offset - 1) * point(points_per_circle - 1)));
  }
}

}  // namespace

DensitySearch::DensitySearch(const Model& model, const RestraintList& restraints, double temperature) {
  const std::size_t words_before_points = words::through_batch_scales(model, restraints);
  for (const HydrogenGroup& group : hydrogen_groups(model)) {
    if (!group.is_found_in_density()) continue;
    check_pivot(model, group);
    check_members(model, group);
    if (!at_origin(model.position(group.first))) continue;
    if (words::through_density_points(words_before_points, circles_.size() + 1) > words::array_a)
      throw FatalError("ARRAY A TOO SMALL FOR THIS PROBLEM");
    add_circle(model, group, temperature);
  }
}

void DensitySearch::add_circle(const Model& model, const HydrogenGroup& group, double temperature) {
  const AtomIndex pivot = *group.pivot;
  const AtomRef bonded = model.atoms[pivot].neighbours.front();
  const std::optional<AtomRef> reference = reference_atom(model, pivot, bonded);
  circles_.push_back({group, reference});

  const bool ammonium = group.is_methyl() && model.type_of(model.atoms[pivot]).name == "N";
  const double distance = group.afix_code.has_distance() ? group.afix_code.distance
                                                         : default_xh_distance(group.kind(), temperature) -
                                                               (ammonium ? nitrogen_shortening : 0);
  std::optional<Cartesian> towards_reference;
  if (reference) towards_reference = model.cartesian(*reference) - model.cartesian(bonded);
  const TetrahedralCone cone(model.cartesian(bonded) - model.cartesian(pivot), towards_reference);
  for (std::size_t k = 0; k < points_per_circle; ++k) {
    const Cartesian direction = cone.direction(360.0 * static_cast<double>(k) / points_per_circle);
    candidate_points_.emplace_back(model.position(pivot) + model.cell.fractionalize(distance * direction));
  }
}

void DensitySearch::place_groups(TextFile& listing, Model& model, const Settings& settings,
                                 std::span<const double> densities) const {
  for (std::size_t i = 0; i < circles_.size(); ++i) {
    const HydrogenGroup& group = circles_[i].group;
    const std::span<const Fractional> points =
        std::span(candidate_points_).subspan(i * points_per_circle, points_per_circle);
    const std::span<const double> on_circle = densities.subspan(i * points_per_circle, points_per_circle);
    const std::vector<double> profile = folded(on_circle, group.size());

    if (settings.detail() >= 1) list_circle(listing, model, group, circles_[i].reference, on_circle);
    if (settings.detail() >= 2) {
      listing.line("\n    Rho       x        y        z\n");
      for (std::size_t k = 0; k < points_per_circle; ++k)
        listing.line("{}{}", F<8, 2>(on_circle[k]), F<9, 4>(points[k]));
    }
    if (settings.detail() >= 1 && group.is_methyl())
      listing.line("\n After local symmetry averaging: {}", hundredths(profile, 6));
    place_at_maximum(model, group, points, profile);
  }
}

}  // namespace korvan
