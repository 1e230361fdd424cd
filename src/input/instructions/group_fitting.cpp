/*
 * Walks the atom list and, where it meets an atom of a fitted group, pairs that atom and its
 * followers with the corners of an ideal shape, finds the rotation and shift that best lay the
 * shape over the observed positions, and moves the atoms there. Atoms are matched to corners by
 * their order in the list alone. The AFIX codes are read while a group is collected and may be
 * cleared once it has been placed, so those steps cannot change places.
 */
#include "input/instructions/group_fitting.h"

#include <Eigen/Cholesky>
#include <Eigen/SVD>
#include <cmath>

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// The m of the AFIX codes for rings.
constexpr int pentagon = 5;
constexpr int hexagon = 6;
constexpr int other_hexagon = 7;
constexpr int pentamethyl_ring = 10;
constexpr int fused_hexagons = 11;

// Codes 6 and 7 compare as equal, so a group begun under one can take in atoms that carry the
// other.
int shape_of(const AtomRecord& atom) {
  return atom.afix_code.m == other_hexagon ? hexagon : atom.afix_code.m;
}

/// Adds `count` corners of a polygon in the XY plane, beginning one `step` away from the direction `start`.
void add_corners(std::vector<Cartesian>& positions, const Cartesian& centre, double radius, double start,
                 double step, int count) {
  for (int i = 1; i <= count; ++i) {
    const double angle = start + i * step;
    positions.emplace_back(centre + radius * Eigen::Vector3d(std::cos(angle), std::sin(angle), 0));
  }
}

// The order of the corners is the order in which the atoms must be listed. In fused hexagons the
// fifth corner lies at 60 degrees and the sixth at 0; their sum, (1.5, 0.87) radii, is the centre
// of the second ring. Seen from there the shared atoms are at 180 and -120 degrees, and the four
// new ones fill -60, 0, 60 and 120.
std::vector<Cartesian> ideal_positions(const AfixCode& code, const Fragments& fragments) {
  if (code.m >= Fragments::first_code) return fragments.positions(code.m);

  const bool five_membered = code.m == pentagon || code.m == pentamethyl_ring;
  const int corners = five_membered ? 5 : 6;
  const double side = code.has_distance() ? code.distance : five_membered ? 1.42 : 1.39;
  const double step = two_pi / corners;
  // The side is a chord that spans one step at the centre. For six corners the radius equals the
  // side, 1.39; for five, 1.42 / (2 sin 36°) gives 1.208.
  const double radius = side / (2 * std::sin(step / 2));

  std::vector<Cartesian> positions;
  add_corners(positions, {}, radius, 0, -step, corners);
  if (code.m == pentamethyl_ring) {
    constexpr double methyl_to_ring_radius = 2.24963;
    // The methyl atoms repeat the angles of the ring atoms, so atom 6 belongs to atom 1. With the
    // default side they lie at 2.717, which is 1.51 beyond the ring.
    add_corners(positions, {}, methyl_to_ring_radius * radius, 0, -step, corners);
  } else if (code.m == fused_hexagons) {
    // The second ring shares the fifth and sixth atoms, and goes on from the sixth.
    add_corners(positions, positions[4] + positions[5], radius, -2 * step, step, 4);
  }
  return positions;
}

struct Member {
  AtomIndex atom = 0;
  Cartesian ideal;
  std::optional<Cartesian> observed;  ///< none for an atom given as 0 0 0
};

struct Group {
  NameWord first_name;
  std::vector<Member> members;
};

std::optional<Cartesian> observed_position(const UnitCell& cell, const AtomRecord& atom,
                                           NameWord first_name) {
  Fractional position;
  for (Eigen::Index axis = 0; axis < 3; ++axis) {
    const auto* coordinate = std::get_if<Refined>(&atom.codes[static_cast<std::size_t>(axis)]);
    // Fitting overwrites the position, so a fixed or tied coordinate is refused even if the atom
    // has the value 0 there.
    if (coordinate == nullptr) {
      throw refusal("CONSTRAINED XYZ FOR {} CANNOT BE FITTED TO GROUP STARTING {}", atom.name, first_name);
    }
    position[axis] = coordinate->value;
  }
  return at_origin(position) ? std::nullopt : std::optional(cell.orthogonalize(position));
}

Group collect_group(const Model& model, const Fragments& fragments, AtomIndex first) {
  const AtomRecord& head = model.atoms[first];
  const std::vector<Cartesian> ideal = ideal_positions(head.afix_code, fragments);
  Group group{.first_name = head.name};
  for (AtomIndex i = first; group.members.size() < ideal.size(); ++i) {
    if (i == model.atoms.size()) throw refusal("FITTED GROUP STARTING {} INCOMPLETE", head.name);
    // Atoms of another shape may stand between the members; they are passed over and use up no
    // corner.
    if (shape_of(model.atoms[i]) != shape_of(head)) continue;
    group.members.push_back(
        {i, ideal[group.members.size()], observed_position(model.cell, model.atoms[i], head.name)});
  }
  return group;
}

/// The rigid motion that lays the ideal positions over the observed ones by least squares. An atom counts in
/// proportion to its distance from the centre.
Eigen::Isometry3d superposition(const Group& group) {
  std::vector<Member> known = group.members;
  std::erase_if(known, [](const Member& member) { return !member.observed; });
  if (known.size() < 3) throw refusal("CANNOT FIT GROUP STARTING {} TO LESS THAN 3 ATOMS", group.first_name);

  Eigen::Matrix3Xd ideal(3, known.size());
  Eigen::Matrix3Xd observed(3, known.size());
  for (Eigen::Index i = 0; const Member& member : known) {
    ideal.col(i) = member.ideal;
    observed.col(i++) = *member.observed;
  }
  const Cartesian ideal_centre = ideal.rowwise().mean();
  const Cartesian observed_centre = observed.rowwise().mean();
  ideal.colwise() -= ideal_centre;
  observed.colwise() -= observed_centre;
  const Eigen::VectorXd weights = ideal.colwise().norm();

  // With the singular value decomposition U S V^T of this matrix, U V^T is the orthogonal matrix
  // that fits best.
  const Matrix3 correlation = observed * weights.asDiagonal() * ideal.transpose();
  const Eigen::JacobiSVD<Matrix3> svd(correlation, Eigen::ComputeFullU | Eigen::ComputeFullV);
  // This is 1 or -1. At -1 the product U V^T would be a reflection and lay down the mirror image
  // of the group. Turning round the last axis, which has the smallest singular value, gives the
  // best true rotation instead.
  const double hand = svd.matrixU().determinant() * svd.matrixV().determinant();
  const Matrix3 rotation =
      svd.matrixU() * Eigen::Vector3d(1, 1, hand).asDiagonal() * svd.matrixV().transpose();

  // Atoms on one line have no moment of inertia about it, and leave the turn about that line open.
  const Eigen::Matrix3Xd sums = rotation * ideal + observed;
  // For atoms along X only the XX element of the spread, s, differs from zero, and the inertia
  // becomes diag(0, s, s). The test below finds that zero.
  const Matrix3 spread = sums * weights.asDiagonal() * sums.transpose();
  const Matrix3 inertia = spread.trace() * Matrix3::Identity() - spread;
  // Asking whether all pivots pass, and negating the answer, also refuses NaN, which fails every
  // comparison.
  if (!(inertia.ldlt().vectorD().array() >= 1e-8).all()) {
    throw refusal("GROUP STARTING WITH {} CANNOT BE FITTED", group.first_name);
  }
  // Read from right to left: the ideal centre goes to the origin, the shape is turned, and the
  // result goes to the observed centre.
  return Eigen::Translation3d(observed_centre) * Eigen::Isometry3d(rotation) *
         Eigen::Translation3d(-ideal_centre);
}

void place_members(TextFile& listing, bool list_all, const Group& group, Model& model) {
  constexpr double large_deviation = 0.5;
  const Eigen::Isometry3d motion = superposition(group);
  if (list_all) {
    listing.line("\n\n\n Crystal coordinates after fitting group starting {}\n", group.first_name.field());
    listing.line(" Atom      x         y         z     Deviation\n");
  }
  double sum_of_squares = 0;
  int known_count = 0;
  for (const Member& member : group.members) {
    AtomRecord& atom = model.atoms[member.atom];
    const Cartesian fitted = motion * member.ideal;
    atom.place_at(model.cell.fractionalize(fitted));
    std::string line = fmt::format(" {}{}", atom.name.field(), F<10, 5>(atom.position()));
    // An atom without coordinates has just received its first position, and has no deviation to
    // count.
    if (member.observed) {
      const double deviation = (fitted - *member.observed).norm();
      sum_of_squares += squared(deviation);
      ++known_count;
      line += F<9, 3>(deviation);
      // This message appears whether or not the full table is listed.
      if (deviation > large_deviation) {
        listing.line("\n ** Atom {} deviates by{} Angstroms on fitting group starting {}\n",
                     atom.name.field(), F<8, 3>(deviation), group.first_name.field());
      }
    }
    if (list_all) listing.line("{}", line);
  }
  // The count is at least 3 here, because superposition refuses fewer known atoms.
  if (list_all)
    listing.line("\n Rms deviation ={} Angstroms", F<8, 3>(std::sqrt(sum_of_squares / known_count)));
}

/// Only a ring that stays rigid as a whole may be fitted again when the results file is read. Any other group
/// would lose what has been refined, or lack its FRAG, so all its atoms give up their m.
void release_unless_rigid(const Group& group, Model& model) {
  // One member with another n is enough to release the whole group.
  const bool stays_fitted = std::ranges::all_of(group.members, [&model](const Member& member) {
    const AfixCode& code = model.atoms[member.atom].afix_code;
    return code.m < Fragments::first_code &&
           (code.n == AfixMotion::group_head || code.n == AfixMotion::group_member);
  });
  if (stays_fitted) return;
  for (const Member& member : group.members) model.atoms[member.atom].afix_code.m = 0;
}

}  // namespace

void fit_rigid_groups(TextFile& listing, const Settings& settings, const Fragments& fragments, Model& model) {
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (!model.atoms[i].afix_code.is_fitted_group()) continue;
    const Group group = collect_group(model, fragments, i);
    place_members(listing, settings.detail() >= 3, group, model);
    release_unless_rigid(group, model);
    // Goes on after the last member. Otherwise the second atom of a ring that keeps its m would be
    // taken as the start of another group.
    i = group.members.back().atom;
  }
}

}  // namespace korvan
