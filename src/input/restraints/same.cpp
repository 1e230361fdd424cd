#include "input/restraints/same.h"

#include <array>
#include <map>

#include "input/restraints/bond_paths.h"

namespace korvan {
namespace {

/// One for each name, as far as the atom table goes.
std::vector<AtomIndex> target_atoms(const Model& model, const SameRecord& same) {
  std::vector<AtomIndex> targets;
  for (AtomIndex i = same.start_atom; i < model.atoms.size() && targets.size() < same.named.size(); ++i) {
    if (!model.is_hydrogen(model.atoms[i])) targets.push_back(i);
  }
  return targets;
}

/// The targets that later ones are compared with, by their places in the list of targets.
class EarlierTargets {
 public:
  void add(const Model& model, AtomIndex target, std::size_t place) {
    places_.emplace(target, place);
    for (const AtomRef neighbour : model.atoms[target].neighbours)
      places_by_neighbour_.emplace(neighbour, place);
  }

  /// Those that are one or two bonds from an atom with these neighbours, each with the sigma of that
  /// distance.
  std::map<std::size_t, double> near(const std::vector<AtomRef>& neighbours, const SameRecord& same) const {
    constexpr double least_sigma = 1e-6;
    std::map<std::size_t, double> sigmas;
    for (const AtomRef neighbour : neighbours) {
      const auto bonded = places_.find(neighbour);
      if (same.bond_sigma >= least_sigma && bonded != places_.end()) sigmas[bonded->second] = same.bond_sigma;
      if (same.angle_sigma < least_sigma) continue;
      for (auto [entry, end] = places_by_neighbour_.equal_range(neighbour); entry != end; ++entry) {
        sigmas.try_emplace(entry->second, same.angle_sigma);
      }
    }
    return sigmas;
  }

 private:
  std::map<AtomRef, std::size_t> places_;
  std::multimap<AtomRef, std::size_t> places_by_neighbour_;
};

}  // namespace

void add_same_units(const Model& model, const SameRecord& same, EqualDistanceUnits& units) {
  const std::vector<AtomIndex> targets = target_atoms(model, same);
  EarlierTargets earlier;
  bool all_bonded = true;  // a target without bonds ends those that later ones are compared with
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const std::vector<AtomRef>& neighbours = model.atoms[targets[k]].neighbours;
    all_bonded = all_bonded && !neighbours.empty();
    if (!same.named[k]) continue;

    for (const auto& [m, sigma] : earlier.near(neighbours, same)) {
      const AtomPair named{*same.named[m], *same.named[k]};
      if (can_coexist(model, named.first, named.second) && can_coexist(model, targets[m], targets[k])) {
        units.add(sigma, std::array{named, AtomPair{targets[m], targets[k]}});
      }
    }
    if (all_bonded) earlier.add(model, targets[k], k);
  }
}

}  // namespace korvan
