/*
 * Calculates the positions of hydrogen groups from the atoms around their pivots and writes them
 * into the model. For each group, surroundings_of picks the atoms that decide the geometry and
 * ideal_positions turns them into coordinates at the distance from xh_distance. A group with a
 * free torsion keeps the one its first hydrogen atom shows, so it needs a position before
 * place_hydrogen_atoms runs; start_rotating_groups provides one for those still at the origin that
 * are not sought in the density. check_members comes first in both, because the helpers
 * dereference the pivot.
 */
#include "refine/hydrogen/idealize.h"

#include <algorithm>

#include "model/labels.h"
#include "refine/hydrogen/ideal_geometry.h"
#include "refine/hydrogen/surroundings.h"
#include "run/columns.h"

namespace korvan {
namespace {

using enum HydrogenKind;

double xh_distance(const Model& model, const HydrogenGroup& group, double temperature) {
  // A copy, so that the measured distance does not get into the group.
  AfixCode afix = group.afix_code;
  const Fractional hydrogen = model.position(group.first);
  // A stretching group keeps its present bond length. An atom at the origin has not been placed
  // yet, so its distance from the pivot would mean nothing.
  if (afix.stretches() && !at_origin(hydrogen))
    afix.distance = model.cell.distance(hydrogen, model.position(*group.pivot));
  if (afix.has_distance()) return afix.distance;

  const NameWord element = model.type_of(model.atoms[*group.pivot]).name;
  // Sulfur has one distance for all kinds and temperatures. For a methyl group on nitrogen at room
  // temperature the line below gives 0.96 - 0.07 = 0.89.
  if (element == "S") return 1.20;
  return default_xh_distance(group.kind(), temperature) - (element == "N" ? nitrogen_shortening : 0);
}

/// How many of the pivot's bonds the geometry uses.
std::size_t bonds_used(HydrogenKind kind, std::size_t available) {
  // Below four bonds this still asks for four, which makes take_nearest stop the run.
  if (kind == cage) return available > 4 ? 5 : 4;
  if (kind == tertiary) return 3;
  return kind == secondary || kind == aromatic ? 2 : 1;
}

// The order in deciding matters: hydrogen_directions reads the bonds first and then the atom that
// sets the torsion or plane. The ignored atoms serve only the listing.
struct Surroundings {
  std::vector<Neighbour> deciding;
  std::vector<Neighbour> ignored;
};

/// Takes the first `count` of `candidates`, which must not be rivalled by the one at `rival`.
void take_nearest(Surroundings& chosen, const std::vector<Neighbour>& candidates, std::size_t count,
                  std::size_t rival, const Model& model, AtomIndex pivot) {
  constexpr double clearly_farther = 0.3;
  // The candidates must come nearest first, as nothing is sorted here. With count and rival both 1
  // and a bond of 1.50, a second atom at 1.75 stops the run because it is nearer than 1.80, while
  // one at 1.90 is merely ignored.
  if (candidates.size() < count ||
      (candidates.size() > rival &&
       candidates[rival].offset.norm() < candidates[count - 1].offset.norm() + clearly_farther)) {
    throw bad_afix_connectivity(model, pivot);
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i < count) chosen.deciding.push_back(candidates[i]);
    // When rival exceeds count, the candidates between them are neither used nor reported.
    if (i >= rival) chosen.ignored.push_back(candidates[i]);
  }
}

Surroundings surroundings_of(const Model& model, const HydrogenGroup& group) {
  const AtomIndex pivot = *group.pivot;
  const std::vector<Neighbour> bonded = pivot_neighbours(model, group);
  Surroundings chosen;
  // A pivot without bonds falls through to take_nearest below, which reports it.
  if (group.kind() == terminal_planar && !bonded.empty()) {
    // Either of two further atoms on the neighbour gives the plane; a third would make it tetrahedral.
    chosen.deciding = {bonded.front()};
    take_nearest(chosen, second_neighbours(model, group, bonded.front().atom), 1, 2, model, pivot);
    return chosen;
  }
  const std::size_t count = bonds_used(group.kind(), bonded.size());
  take_nearest(chosen, bonded, count, count, model, pivot);
  // The first hydrogen atom goes in last, as the torsion reference. start_rotating_groups relies
  // on that place.
  if (group.has_free_torsion())
    chosen.deciding.push_back({group.first, model.cartesian(group.first) - model.cartesian(pivot)});
  // Further bonds of these kinds are left out without a note in the listing, though a close rival
  // has already stopped the run.
  if (group.kind() == cage || group.kind() == acetylenic) chosen.ignored.clear();
  return chosen;
}

std::vector<Fractional> ideal_positions(const Model& model, const HydrogenGroup& group,
                                        const std::vector<Neighbour>& deciding, double distance) {
  std::vector<Cartesian> bonds;
  for (const Neighbour& neighbour : deciding) {
    // So short a vector has no dependable direction to normalize.
    if (neighbour.offset.norm() < 0.01) throw bad_afix_connectivity(model, *group.pivot);
    bonds.emplace_back(neighbour.offset.normalized());
  }
  const std::optional<std::vector<Cartesian>> directions = hydrogen_directions(group.kind(), bonds);
  if (!directions) throw bad_afix_connectivity(model, *group.pivot);

  std::vector<Fractional> positions;
  for (const Cartesian& direction : *directions) {
    // The directions are Cartesian unit vectors; scaled by the distance, they become fractional
    // shifts from the pivot, in the order of the group's atoms.
    positions.emplace_back(model.position(*group.pivot) + model.cell.fractionalize(distance * direction));
  }
  return positions;
}

std::string labels_of(const Model& model, const std::vector<Neighbour>& neighbours) {
  std::string labels;
  for (const Neighbour& neighbour : neighbours) labels += atom_label(model, neighbour.atom) + "  ";
  return labels;
}

void list_group(TextFile& listing, const Model& model, const HydrogenGroup& group,
                const Surroundings& surroundings, const std::vector<Fractional>& positions, double distance) {
  const std::string pivot = atom_label(model, *group.pivot);
  if (!surroundings.ignored.empty()) {
    listing.line("\n ** Bond(s) to  {}ignored in idealizing H-atoms attached to  {} **\n",
                 labels_of(model, surroundings.ignored), pivot);
  }
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const AtomRecord& hydrogen = model.atoms[group.first + i];
    // The shift is measured from the position still in the table, so the group must be listed
    // before it is moved.
    listing.line(" {}{}{}{}{}   {}{}", hydrogen.name.field(), F<8, 4>(positions[i]),
                 I<5>(group.afix_code.mn()), F<8, 3>(distance),
                 F<8, 3>(model.cell.distance(positions[i], hydrogen.position())), A<16>(pivot),
                 labels_of(model, surroundings.deciding));
  }
}

/// The atom with which a new group is eclipsed: the first on the pivot's neighbour, or the second if only
/// that is carbon.
std::optional<Cartesian> eclipsed_atom(const Model& model, const HydrogenGroup& group, AtomRef neighbour) {
  const std::vector<Neighbour> candidates = second_neighbours(model, group, neighbour);
  if (candidates.empty()) return std::nullopt;
  const auto is_carbon = [&](std::size_t i) {
    return model.type_of(model.source(candidates[i].atom)).name == "C";
  };
  // First and second O and C give the carbon, C and O also the carbon, O and N the oxygen. A third
  // candidate is never looked at.
  return candidates[candidates.size() > 1 && !is_carbon(0) && is_carbon(1) ? 1 : 0].offset;
}

}  // namespace

void start_rotating_groups(Model& model, double temperature) {
  for (const HydrogenGroup& group : hydrogen_groups(model)) {
    // Groups that already have a position keep their torsion.
    if (!group.has_free_torsion() || group.is_found_in_density() || !at_origin(model.position(group.first)))
      continue;
    check_members(model, group);
    std::vector<Neighbour> deciding = surroundings_of(model, group).deciding;
    const Neighbour& bonded = deciding.front();
    // The entry held the direction to the origin, which is no torsion. Only its direction is used
    // later, so a unit vector will do.
    deciding.back().offset =
        TetrahedralCone(bonded.offset, eclipsed_atom(model, group, bonded.atom)).direction(0);

    AtomIndex hydrogen = group.first;
    for (const Fractional& position :
         ideal_positions(model, group, deciding, xh_distance(model, group, temperature))) {
      model.atoms[hydrogen++].place_at(position);
    }
  }
}

void place_hydrogen_atoms(Model& model, double temperature, int cycle_counter, TextFile* listing) {
  bool heading_due = true;
  // The groups are collected once, before any atom changes, so clearing AFIX codes below does not
  // disturb the loop.
  for (const HydrogenGroup& group : hydrogen_groups(model)) {
    check_members(model, group);
    // Such a group is checked but neither moved nor listed.
    if (group.afix_code.n == AfixMotion::group_member) continue;
    const double distance = xh_distance(model, group, temperature);
    const Surroundings surroundings = surroundings_of(model, group);
    const std::vector<Fractional> positions = ideal_positions(model, group, surroundings.deciding, distance);

    if (listing != nullptr) {
      // The heading appears once, and not at all when no group gets this far.
      if (std::exchange(heading_due, false)) {
        listing->line("\n\n\n Idealized hydrogen atom generation before cycle{}\n\n", I<4>(cycle_counter));
        listing->line(
            " Name     x       y       z    AFIX  d(X-H)  shift  Bonded to  Conformation determined by\n");
      }
      list_group(*listing, model, group, surroundings, positions, distance);
    }
    // The kind must yield no more positions than the group has atoms, since only the latter were
    // checked.
    for (std::size_t i = 0; i < positions.size(); ++i) {
      AtomRecord& hydrogen = model.atoms[group.first + i];
      hydrogen.place_at(positions[i]);
      if (group.afix_code.n == AfixMotion::free)
        hydrogen.afix_code = {};  // placed once, then an ordinary atom
    }
  }
}

}  // namespace korvan
