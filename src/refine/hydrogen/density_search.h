#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/restraint_list.h"
#include "model/settings.h"
#include "refine/hydrogen/hydrogen_groups.h"
#include "run/text_file.h"

namespace korvan {

/// Finds the torsion of new AFIX 13 and 14 groups from the difference density on the circle of their possible
/// hydrogen positions.
class DensitySearch {
 public:
  /// The restraints take words of A, in which the points must fit.
  DensitySearch(const Model& model, const RestraintList& restraints, double temperature);

  /// Where the density is needed; empty when there is no such group.
  const std::vector<Fractional>& candidate_points() const { return candidate_points_; }

  void place_groups(TextFile& listing, Model& model, const Settings& settings,
                    std::span<const double> densities) const;

 private:
  struct Circle {
    HydrogenGroup group;
    std::optional<AtomRef> reference;  ///< the atom with which its first point is eclipsed
  };

  void add_circle(const Model& model, const HydrogenGroup& group, double temperature);

  std::vector<Circle> circles_;
  std::vector<Fractional> candidate_points_;  ///< circle by circle
};

}  // namespace korvan
