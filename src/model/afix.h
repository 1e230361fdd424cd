#pragma once

namespace korvan {

/// The n of AFIX mn: how an atom takes part in the refinement.
enum class AfixMotion {
  free = 0,
  fixed = 1,                 ///< coordinates, occupancy and displacement are all held
  coordinates_only = 2,      ///< occupancy and displacement are held
  riding = 3,                ///< follows the atom before it
  riding_stretching = 4,     ///< and the distance to it is refined
  group_member = 5,          ///< follows the head of a rigid group
  group_head = 6,            ///< the group moves and turns
  rotating = 7,              ///< rides and turns about the bond
  rotating_stretching = 8,   ///< and the distance is refined
  expanding_group_head = 9,  ///< the group also changes its size
};

/// The AFIX code mn that an atom was given, with its distance.
struct AfixCode {
  int m = 0;  ///< the geometry: a kind of hydrogen group, a ring or a fragment
  AfixMotion n = AfixMotion::free;
  double distance = 0;  ///< in Å; up to 0.2 stands for "the default"

  static AfixCode of(int mn, double distance) {
    return {mn / 10, static_cast<AfixMotion>(mn % 10), distance};
  }
  int mn() const { return 10 * m + static_cast<int>(n); }
  bool has_distance() const { return distance > 0.2; }

  /// Rings and fragments, which are fitted to the given coordinates before the refinement.
  bool is_fitted_group() const { return m == 5 || m == 6 || m == 7 || m == 10 || m == 11 || m >= 17; }

  /// Hydrogen atoms that are placed from the geometry around their pivot.
  bool places_hydrogen() const { return m != 0 && !is_fitted_group(); }

  /// How many atoms a group of this kind has when that is fixed by m alone: 0 for no group and for fragments.
  int group_size() const {
    constexpr int sizes[] = {0, 1, 2, 3, 1, 5, 6, 6, 1, 2, 10, 10, 6, 3, 1, 1, 1};
    return m < 17 ? sizes[m] : 0;
  }

  bool rotates() const { return n == AfixMotion::rotating || n == AfixMotion::rotating_stretching; }
  bool stretches() const {
    return n == AfixMotion::riding_stretching || n == AfixMotion::rotating_stretching;
  }
  bool rides() const { return n == AfixMotion::riding || rotates() || stretches(); }
  bool heads_group() const { return n == AfixMotion::group_head || n == AfixMotion::expanding_group_head; }
  bool in_rigid_group() const { return heads_group() || n == AfixMotion::group_member; }

  /// Whether the coordinates follow from those of another atom.
  bool follows() const { return rides() || n == AfixMotion::group_member; }

  bool operator==(const AfixCode&) const = default;
};

}  // namespace korvan
