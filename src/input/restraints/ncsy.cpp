/*
 * Turns an NCSY record into equal 1,4-distances and equal-U pairs. Both functions go through the
 * named atoms, find the partner of each by name and shifted residue number, and pass over atoms
 * that have none. A sigma close to zero switches off the function it belongs to, so one record can
 * ask for either kind alone.
 */
#include "input/restraints/ncsy.h"

#include <array>
#include <unordered_map>

#include "input/restraints/bond_paths.h"

namespace korvan {
namespace {

std::optional<AtomIndex> partner_of(const AtomRecord& atom, const AtomDirectory& directory,
                                    const NcsyRecord& ncsy) {
  // With an offset of 100, the partner of CA in residue 12 is CA in residue 112.
  return directory.find(atom.name, atom.residue_number + ncsy.residue_offset);
}

bool within_two_bonds(const Model& model, AtomIndex atom, AtomIndex other) {
  return is_neighbour(model, atom, other) ||
         std::ranges::any_of(model.atoms[atom].bonded_atoms(),
                             [&](AtomIndex between) { return is_neighbour(model, between, other); });
}

/// The far end of every path of three bonds from `atom` that no shorter path reaches.
std::vector<AtomIndex> three_bonds_from(const Model& model, AtomIndex atom) {
  std::vector<AtomIndex> ends;
  for (const AtomIndex first : model.atoms[atom].bonded_atoms()) {
    for (const AtomIndex second : model.atoms[first].bonded_atoms()) {
      if (second == atom) continue;
      for (const AtomIndex third : model.atoms[second].bonded_atoms()) {
        // In small rings a path of three bonds can end at an atom that is also one or two bonds
        // away; such ends are dropped. An end reached by two different paths is returned twice.
        if (third != atom && !within_two_bonds(model, atom, third)) ends.push_back(third);
      }
    }
  }
  return ends;
}

}  // namespace

void add_ncsy_units(const Model& model, const AtomDirectory& directory, const NcsyRecord& ncsy,
                    EqualDistanceUnits& units) {
  if (ncsy.distance_sigma < 1e-5) return;
  std::unordered_map<AtomIndex, AtomIndex> partners;
  for (const AtomIndex atom : ncsy.atoms) {
    const std::optional<AtomIndex> partner = partner_of(model.atoms[atom], directory, ncsy);
    if (!partner) continue;
    partners[atom] = *partner;
    for (const AtomIndex end : three_bonds_from(model, atom)) {
      // The map holds only atoms already passed, so a distance is found from the later of its two
      // atoms and not again from the other side. It also ensures that both ends are named and have
      // partners.
      if (const auto known = partners.find(end); known != partners.end()) {
        units.add(ncsy.distance_sigma, std::array{AtomPair{atom, end}, AtomPair{*partner, known->second}});
      }
    }
  }
}

void add_ncsy_equal_u(const Model& model, const AtomDirectory& directory, const NcsyRecord& ncsy,
                      std::vector<DisplacementPair>& pairs) {
  if (ncsy.u_sigma < 1e-6) return;
  for (const AtomIndex atom : ncsy.atoms) {
    const std::optional<AtomIndex> partner = partner_of(model.atoms[atom], directory, ncsy);
    if (partner && model.atoms[atom].stays_isotropic() && model.atoms[*partner].stays_isotropic()) {
      pairs.push_back({ncsy.u_sigma, atom, *partner});
    }
  }
}

}  // namespace korvan
