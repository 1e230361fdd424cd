/*
 * Builds the neighbour list of each atom that can have bonds. A grid search proposes partners by
 * distance, the requested bond changes are applied to them, and the result is sorted by length and
 * cut to the atom's limit. The finished list then decides the PART of riding hydrogen atoms. These
 * follow their pivot in the table, and the search reads parts from the live model, so their own
 * turn in the loop already sees the new PART.
 */
#include "input/connectivity/neighbours.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "input/connectivity/bond_rules.h"
#include "model/site_grid.h"
#include "model/word_count.h"

namespace korvan {
namespace {

/// Finds the atoms and copies that are within bonding distance of an atom.
class BondSearch {
 public:
  explicit BondSearch(const Model& model)
      : model_(model),
        partners_(possible_partners(model)),
        sites_(model.positions(partners_)),
        grid_(model.cell, sites_, longest_bond(model)) {}

  /// In the order of the atom table and the equivalent atoms.
  std::vector<AtomRef> bonded_to(const AtomRecord& atom) const {
    const Fractional position = atom.position();
    std::vector<AtomRef> bonded;
    // The grid only proposes sites. The same index leads to the position in sites_ and to the atom
    // or copy in partners_.
    grid_.for_each_candidate(position, [&](std::size_t site) {
      const double distance = model_.cell.distance(sites_[site], position);
      if (is_bond(atom, partners_[site], distance)) bonded.push_back(partners_[site]);
    });
    // The order matters beyond neatness: nearest() settles equal distances by it.
    std::ranges::sort(bonded);
    return bonded;
  }

 private:
  static std::vector<AtomRef> possible_partners(const Model& model) {
    std::vector<AtomRef> partners;
    for (AtomIndex i = 0; i < model.atoms.size(); ++i) partners.emplace_back(i);
    for (std::size_t i = 0; i < model.equivalent_atoms.size(); ++i) partners.push_back(AtomRef::copy(i));
    // A copy is judged by the atom it was made from. This has to happen before the constructor
    // takes the positions, or the two lists would no longer run in parallel.
    std::erase_if(partners, [&](AtomRef partner) { return !can_have_bonds(model, model.source(partner)); });
    return partners;
  }

  // Between two atoms of the table the sign of PART is dropped, so parts 1 and −1 are compared as
  // 1 and 1. A copy is tested against the upper limit of length alone, and its parts are judged by
  // the rule for bonds across symmetry.
  bool is_bond(const AtomRecord& atom, AtomRef partner, double distance) const {
    const AtomRecord& other = model_.source(partner);
    if (partner.is_copy())
      return distance <= longest_bond(atom, other) && compatible_across_symmetry(atom, other);
    return is_bond_length(atom, other, distance) &&
           compatible_parts(std::abs(atom.part), std::abs(other.part));
  }

  const Model& model_;
  // Each of these three is built from the one before it, so their order of declaration must stay.
  std::vector<AtomRef> partners_;
  std::vector<Fractional> sites_;
  SiteGrid grid_;
};

/// Each change under both its atoms, with that atom first.
using ChangesByAtom = std::multimap<AtomRef, BondChange>;

ChangesByAtom by_atom(std::span<const BondChange> bond_changes) {
  ChangesByAtom changes;
  for (const auto& [kind, atoms] : bond_changes) {
    // A multimap keeps entries of equal key in the order of insertion, so the changes to one atom
    // stay in the order given.
    changes.emplace(atoms.first, BondChange{kind, atoms});
    changes.emplace(atoms.second, BondChange{kind, {atoms.second, atoms.first}});
  }
  return changes;
}

// Later changes override earlier ones: freeing a bond and then adding it leaves the partner at the
// end of the list. An added bond is not tested for length, but nearest() can still cut it off.
void apply_changes(const ChangesByAtom& changes, AtomIndex atom, std::vector<AtomRef>& bonded) {
  for (auto [entry, end] = changes.equal_range(atom); entry != end; ++entry) {
    const AtomRef partner = entry->second.atoms.second;
    if (entry->second.kind == BondChange::Kind::free) {
      std::erase(bonded, partner);
    } else if (std::ranges::find(bonded, partner) == bonded.end()) {
      bonded.push_back(partner);
    }
  }
}

/// As many as CONN allows, nearest first; of equal distances the one found last comes first.
std::vector<AtomRef> nearest(const Model& model, const AtomRecord& atom, std::vector<AtomRef> bonded) {
  // Rounded, so that bonds which symmetry makes equal compare as equal.
  const auto length = [&](AtomRef partner) {
    return std::rint(1e8 * model.cell.squared_length(model.position(partner) - atom.position()));
  };
  // With two partners B and C at the same distance, found in that order, the reversal and the
  // stable sort give C, B. If max_bonds is 1, C is kept.
  std::ranges::reverse(bonded);
  std::ranges::stable_sort(bonded, {}, length);
  // The minimum keeps resize from padding a short list with default entries. A limit of 0 leaves
  // no neighbours.
  bonded.resize(std::min(bonded.size(), static_cast<std::size_t>(atom.max_bonds)));
  return bonded;
}

// With neighbours in parts 0, 2 and 1, the riding atoms get part 1. Copies do not count, nor do
// parts of zero or below.
void pass_part_to_riding_atoms(Model& model, AtomIndex pivot) {
  std::optional<int> lowest_part;
  for (const AtomRef neighbour : model.atoms[pivot].neighbours) {
    const int part = model.source(neighbour).part;
    if (!neighbour.is_copy() && part > 0) lowest_part = std::min(part, lowest_part.value_or(part));
  }
  if (!lowest_part) return;

  // For the last atom of the table this span is empty, and front() is then never reached.
  const std::span following = std::span(model.atoms).subspan(pivot + 1);
  for (AtomRecord& atom : following) {
    const bool in_group =
        atom.afix_code.places_hydrogen() && atom.afix_code.m == following.front().afix_code.m;
    // The group ends at the first atom that places no hydrogen, has another m or already has a
    // PART, so a PART given by the user is kept.
    if (!in_group || atom.part != 0) break;
    atom.part = *lowest_part;
  }
}

}  // namespace

void find_neighbours(Model& model, std::span<const BondChange> bond_changes) {
  const BondSearch search(model);
  const ChangesByAtom changes = by_atom(bond_changes);
  words::Tally model_words(words::Array::a, words::through_connectivity(model));

  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    AtomRecord& atom = model.atoms[i];
    if (!can_have_bonds(model, atom)) continue;
    std::vector<AtomRef> bonded = search.bonded_to(atom);
    apply_changes(changes, i, bonded);
    atom.neighbours = nearest(model, atom, std::move(bonded));
    model_words.add(atom.neighbours.size());
    pass_part_to_riding_atoms(model, i);
  }
}

}  // namespace korvan
