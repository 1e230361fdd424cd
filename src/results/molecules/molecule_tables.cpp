/*
 * Prints a molecule as text: a table of its own sites with their neighbours, distances and angles,
 * then a table of the images. The two are linked by the image code, which is 0 for own sites.
 * Heights come from the members' depths, which stay 0 unless a drawing has set them beforehand.
 */
#include "results/molecules/molecule_tables.h"

#include <algorithm>

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// Points into the molecule's members, so it is valid only while that vector is unchanged.
struct Neighbour {
  const Member* member;
  double distance;
};

double distance_between(const Member& a, const Member& b) { return (a.cartesian - b.cartesian).norm(); }

bool is_own_atom(const Member& member) { return member.image_code == 0 && member.site->is_atom; }

/// Whether an atom is bonded to both, which makes their contact a mere 1,3-distance.
bool bridged(const Molecule& molecule, const BondLimits& limits, const Member& a, const Member& b) {
  // Only the molecule's own atoms are tried; an atom that is present as an image does not count as
  // a bridge.
  return std::ranges::any_of(molecule.own_sites(), [&](const Member& bridge) {
    return bridge.site->is_atom && distance_between(bridge, a) <= limits.bond(*bridge.site, *a.site) &&
           distance_between(bridge, b) <= limits.bond(*bridge.site, *b.site);
  });
}

/// The molecule's atoms in the order of the table, then peaks and images by distance.
std::vector<Neighbour> neighbours_of(const Member& centre, const Molecule& molecule,
                                     const BondLimits& limits) {
  constexpr std::size_t most_neighbours = 20;
  std::vector<Neighbour> neighbours;
  for (const Member& other : molecule.members) {
    const double distance = distance_between(centre, other);
    // The negated comparison also drops a distance that is not a number.
    if (&other == &centre || !(distance <= limits.contact(*centre.site, *other.site))) continue;
    if (distance >= limits.bond(*centre.site, *other.site) &&
        (!BondLimits::long_contact_counts(*centre.site, *other.site) ||
         bridged(molecule, limits, centre, other))) {
      continue;
    }
    auto place = neighbours.end();
    // Own atoms come first among the members and are simply appended. Later entries step back past
    // longer distances but stop at an own atom: after atoms at 1.5 and 1.4 and a peak at 2.0, an
    // image at 0.9 goes between 1.4 and 2.0.
    while (place != neighbours.begin() && !is_own_atom(*place[-1].member) && place[-1].distance > distance)
      --place;
    neighbours.insert(place, {&other, distance});
    // The last entry goes, so own atoms are given up only when there is no peak or image left
    // after them.
    if (neighbours.size() > most_neighbours) neighbours.pop_back();
  }
  return neighbours;
}

// The angle at the centre by the law of cosines: distances of 1.5 and 1.5 with 2.5 between the
// neighbours give a cosine of -1.75 / 4.5 = -0.389, or 112.9°. The lower bound avoids division by
// zero when a neighbour lies on the centre. Rounding may take the cosine just past 1, which atan2
// with the absolute value tolerates and an arc cosine would not.
double angle_between(const Neighbour& a, const Neighbour& b) {
  const double cosine =
      (squared(a.distance) + squared(b.distance) - squared(distance_between(*a.member, *b.member))) /
      std::max(2 * a.distance * b.distance, 1e-4);
  return degrees(std::atan2(std::sqrt(std::abs(1 - squared(cosine))), cosine));
}

void list_member(TextFile& listing, const Member& member, const std::vector<Neighbour>& neighbours) {
  constexpr std::size_t most_angles = 10;
  const Site& site = *member.site;
  std::string lead = fmt::format(" {}{}{}{}", A<9>(site.label), F<6, 2>(site.height), F<8, 4>(site.position),
                                 F<6, 3>(site.occupancy));
  listing.blank_lines();
  if (neighbours.empty()) listing.line("{}", lead);

  // The height is added only now, so a site without neighbours is listed without it. The lead is
  // then 51 characters wide, the width of the blanks that stand in for it on later lines.
  lead += F<5, 1>(member.depth);
  for (std::size_t n = 0; n < neighbours.size(); ++n) {
    const Member& neighbour = *neighbours[n].member;
    std::string angles;
    // Each pair of neighbours appears once, on the line of the later one: the first line has no
    // angle, the fourth has three. From the eleventh on, only the first ten neighbours are used.
    for (std::size_t earlier = 0; earlier < std::min(n, most_angles); ++earlier) {
      angles += F<6, 1>(angle_between(neighbours[n], neighbours[earlier]));
    }
    listing.line("{}{} {}{}{}", A<51>(n == 0 ? lead : ""), I<4>(neighbour.image_code),
                 A<9>(neighbour.site->label), F<6, 3>(neighbours[n].distance), angles);
  }
}

/// Such as "  0.5000-X    0.0000-Y    0.5000+Z  ".
std::string transformation_text(const SymmetryOperator& op) {
  std::string text;
  for (int row = 0; row < 3; ++row) {
    std::string terms;
    for (int column = 0; column < 3; ++column) {
      const double factor = op.rotation(row, column);
      // Rotation elements are -1, 0 or 1, so 0.5 separates them despite rounding. A row of -1, 1,
      // 0 with translation 0.3333 becomes "  0.3333-X+Y".
      if (std::abs(factor) >= 0.5) terms += {factor < 0 ? '-' : '+', "XYZ"[column]};
    }
    text += fmt::format("{}{:4}", F<8, 4>(op.translation[row]), terms);
  }
  return text;
}

}  // namespace

void list_members(TextFile& listing, const Molecule& molecule, const BondLimits& limits) {
  listing.line("\n\n Atom       Peak    x       y       z     Sof  Height      Distances and Angles");
  for (const Member& member : molecule.own_sites()) {
    list_member(listing, member, neighbours_of(member, molecule, limits));
  }
}

void list_images(TextFile& listing, const Molecule& molecule) {
  if (molecule.images().empty()) return;
  listing.line("\n\n Code  Atom         x       y       z   Height  Symmetry Transformation\n");
  for (const Member& image : molecule.images()) {
    listing.line("{}  {}{}{} {}", I<4>(image.image_code), A<9>(image.site->label), F<8, 4>(image.position),
                 F<6, 1>(image.depth), transformation_text(image.op));
  }
}

}  // namespace korvan
