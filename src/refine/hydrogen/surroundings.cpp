/*
 * Collects the atoms around a pivot that may decide the geometry of its hydrogen group, with
 * Cartesian offsets from that pivot. Both searches drop unsuitable atoms first and then reduce a
 * disorder to one version, so an unusable atom cannot determine which PART is kept. The group must
 * have a pivot. bad_afix_connectivity only builds the error; the caller throws it.
 */
#include "refine/hydrogen/surroundings.h"

#include <algorithm>
#include <limits>

#include "model/labels.h"

namespace korvan {
namespace {

bool is_usable(const Model& model, AtomRef ref) {
  const AtomRecord& atom = model.source(ref);
  // Placed hydrogen atoms do not count as neighbours, except those with the acetylenic code.
  // Symmetry copies of atoms in a negative PART are left out as well.
  const bool placed =
      atom.afix_code.places_hydrogen() && atom.afix_code.m != static_cast<int>(HydrogenKind::acetylenic);
  return !placed && !(ref.is_copy() && atom.part < 0);
}

/// Leaves one version of a disorder: that of the group if it has its own PART, else the one with the lowest
/// number.
void choose_one_part(std::vector<Neighbour>& neighbours, const Model& model, const HydrogenGroup& group) {
  const int pivot_part = model.atoms[*group.pivot].part;
  const auto foreign_part = [&](const Neighbour& neighbour) {
    const int part = model.source(neighbour.atom).part;
    // Zero marks an atom that is kept in any case; the sign of a PART is disregarded.
    return part == pivot_part || part == group.part ? 0 : std::abs(part);
  };
  int lowest = std::numeric_limits<int>::max();
  for (const Neighbour& neighbour : neighbours) {
    if (foreign_part(neighbour) != 0) lowest = std::min(lowest, foreign_part(neighbour));
  }
  // With pivot and group in PART 0 and neighbours in 0, 1 and 2, the lowest is 1 and only PART 2
  // goes. A group in PART 2 on the same pivot loses PART 1 instead. Without foreign parts nothing
  // is removed.
  const int highest_kept = group.part == pivot_part ? lowest : 0;
  std::erase_if(neighbours,
                [&](const Neighbour& neighbour) { return foreign_part(neighbour) > highest_kept; });
}

}  // namespace

std::vector<Neighbour> pivot_neighbours(const Model& model, const HydrogenGroup& group) {
  const AtomIndex pivot = *group.pivot;
  std::vector<Neighbour> neighbours;
  for (const AtomRef ref : model.atoms[pivot].neighbours) {
    if (ref != pivot && is_usable(model, ref))
      neighbours.push_back({ref, model.cartesian(ref) - model.cartesian(pivot)});
  }
  choose_one_part(neighbours, model, group);
  return neighbours;
}

std::vector<Neighbour> second_neighbours(const Model& model, const HydrogenGroup& group, AtomRef neighbour) {
  // The bonds of a copy are those of its source, taken through its operator.
  const SymmetryOperator op =
      neighbour.is_copy() ? model.equivalent_atoms[neighbour.index()].op : SymmetryOperator();
  std::vector<Neighbour> neighbours;
  for (const AtomRef ref : model.source(neighbour).neighbours) {
    const Cartesian offset = model.cell.orthogonalize(op(model.position(ref)) - model.position(*group.pivot));
    // Both tests are needed: a symmetry copy of the pivot has the same source but lies elsewhere,
    // and counts as a neighbour.
    const bool is_pivot = model.source_index(ref) == *group.pivot && offset.norm() < 0.1;
    // For a copy, the offset includes its operator but the stored reference does not, so the
    // position must be taken from the offset.
    if (!is_pivot && is_usable(model, ref)) neighbours.push_back({ref, offset});
  }
  choose_one_part(neighbours, model, group);
  return neighbours;
}

FatalError bad_afix_connectivity(const Model& model, AtomIndex pivot) {
  constexpr std::size_t longest_list = 70;
  std::string bonded;
  for (const AtomRef ref : model.atoms[pivot].neighbours) bonded += ' ' + atom_label(model, ref);
  if (bonded.empty()) bonded = " NO ATOMS";
  // Cuts at a space so that no label is split.
  if (bonded.size() > longest_list) bonded = bonded.substr(0, bonded.rfind(' ', longest_list)) + " etc";
  return FatalError(fmt::format("BAD AFIX CONNECTIVITY: {} BONDS TO{}", atom_label(model, pivot), bonded));
}

}  // namespace korvan
