/*
 * Looks for short distances within the connectivity that no distance restraint covers. The pairs
 * of the two kinds of distance restraint are first gathered in one set, then the near atoms of
 * each residue atom are checked against it.
 */
#include "input/restraints/residue_check.h"

#include <unordered_set>

#include "input/restraints/atom_pairs.h"
#include "input/restraints/bond_paths.h"
#include "model/word_count.h"

namespace korvan {
namespace {

/// The later atoms that are one or two bonds from `atom`, once for each path.
std::vector<AtomIndex> near_atoms(const Model& model, AtomIndex atom) {
  std::vector<AtomIndex> near;
  const auto counts = [&](AtomIndex other) {
    return !model.is_hydrogen(model.atoms[other]) && can_coexist(model, atom, other);
  };
  const auto add_if_later = [&](AtomIndex other) {
    if (other <= atom) return;
    if (near.size() == words::vector) near.pop_back();
    near.push_back(other);
  };

  for (const AtomIndex bonded : model.atoms[atom].bonded_atoms()) {
    // A path is not followed through a hydrogen atom or through an atom that cannot coexist with
    // the first one.
    if (!counts(bonded)) continue;
    add_if_later(bonded);
    for (const AtomIndex beyond : model.atoms[bonded].bonded_atoms()) {
      if (counts(beyond)) add_if_later(beyond);
    }
  }
  return near;
}

}  // namespace

std::vector<AtomPair> unrestrained_distances(const Model& model, const RestraintList& restraints) {
  std::unordered_set<AtomPair, AtomPairHash> restrained(3 * model.atoms.size());
  const auto note = [&](const auto& groups) {
    for (const auto& group : groups) {
      // Pairs are stored with the lower index first. The lookup below relies on this, as
      // near_atoms gives only atoms after `i`.
      for (const AtomPair& pair : group.pairs) restrained.insert(ascending(pair));
    }
  };
  note(restraints.distances);
  note(restraints.equal_distances);

  std::vector<AtomPair> unrestrained;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    // Residue 0 is passed over. The residue number of the earlier atom decides, not that of the
    // later one.
    if (model.atoms[i].residue_number == 0) continue;
    for (const AtomIndex other : near_atoms(model, i)) {
      if (!restrained.contains({i, other})) unrestrained.push_back({i, other});
    }
  }
  return unrestrained;
}

}  // namespace korvan
