/*
 * Turns DELU, SIMU and ISOR records into restraints on displacement parameters. DELU and SIMU
 * share one driver, which passes each record to its own pair maker and collects the pairs of all
 * records in one list. Each call has a list of its own, so a DELU pair is never merged with a SIMU
 * pair. ISOR makes lists of atoms instead, split by their number of neighbours.
 */
#include "input/restraints/displacements.h"

#include <algorithm>
#include <unordered_map>

#include "input/restraints/atom_pairs.h"
#include "input/restraints/bond_paths.h"
#include "model/site_grid.h"

namespace korvan {
namespace {

/// The pairs of DELU or SIMU. A pair that an earlier record has made is not repeated but keeps the smaller
/// sigma.
class PairList {
 public:
  explicit PairList(words::Tally& model_words) : model_words_(model_words) {}

  // Indexes the pairs of the record just finished. The multimap has one entry for each pair,
  // duplicates included, so its size is also the place of the first pair not yet indexed.
  void begin_record() {
    for (std::size_t i = earlier_.size(); i < pairs_.size(); ++i) {
      earlier_.emplace(AtomPair{pairs_[i].first, pairs_[i].second}, i);
    }
  }

  void add(double sigma, AtomIndex first, AtomIndex second) {
    constexpr double largest_sigma = 99;
    // The key depends on the order of the two atoms, so callers pass the lower index first. One
    // earlier record may have made the pair more than once, as DELU does when two paths join the
    // same ends; each copy gets the smaller sigma.
    const auto [begin, end] = earlier_.equal_range({first, second});
    for (auto entry = begin; entry != end; ++entry) {
      pairs_[entry->second].sigma = std::min(pairs_[entry->second].sigma, sigma);
    }
    if (begin != end) return;
    model_words_.add(words::per_displacement_pair);
    pairs_.push_back({std::min(sigma, largest_sigma), first, second});
  }

  std::vector<DisplacementPair> take() { return std::move(pairs_); }

 private:
  words::Tally& model_words_;
  std::vector<DisplacementPair> pairs_;
  std::unordered_multimap<AtomPair, std::size_t, AtomPairHash> earlier_;
};

/// The named atoms or, without any, all but the hydrogen atoms.
std::vector<AtomIndex> named_or_all(const Model& model, const std::vector<AtomIndex>& named) {
  // Named atoms are passed on as they stand, hydrogen atoms included. ISOR takes them so, while
  // pairing_atoms filters and sorts them.
  if (!named.empty()) return named;
  std::vector<AtomIndex> all;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (!model.is_hydrogen(model.atoms[i])) all.push_back(i);
  }
  return all;
}

/// The atoms among which pairs are made, in the order of the table.
std::vector<AtomIndex> pairing_atoms(const Model& model, const std::vector<AtomIndex>& named) {
  std::vector<AtomIndex> atoms = named_or_all(model, named);
  std::erase_if(atoms, [&](AtomIndex atom) { return model.is_hydrogen(model.atoms[atom]); });
  // The sorting serves the removal of duplicates, the binary search of DELU, and SIMU, where a
  // later place in the list has to mean a higher index.
  std::ranges::sort(atoms);
  atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
  return atoms;
}

void add_delu_pairs(const Model& model, const DeluRecord& delu, PairList& pairs) {
  constexpr double least_sigma = 1e-4;
  std::vector<AtomIndex> atoms = pairing_atoms(model, delu.atoms);
  std::erase_if(atoms, [&](AtomIndex atom) { return model.atoms[atom].neighbours.empty(); });
  const auto goes_with = [&](AtomIndex atom, AtomIndex other) {
    return can_coexist(model, atom, other) && std::ranges::binary_search(atoms, other);
  };

  // In a chain 1-2-3 whose atoms can all coexist, atom 1 gives the bond pair 1,2 and, through 2,
  // the angle pair 1,3; atom 2 gives only 2,3, and atom 3 nothing. The middle atom may have a
  // lower index than i, so j > i guards the bond pair alone.
  for (const AtomIndex i : atoms) {
    for (const AtomIndex j : model.atoms[i].bonded_atoms()) {
      if (!goes_with(i, j)) continue;
      if (j > i && delu.bond_sigma >= least_sigma) pairs.add(delu.bond_sigma, i, j);
      // A sigma below the least one turns off its own kind of pair and leaves the other.
      if (delu.angle_sigma < least_sigma) continue;
      for (const AtomIndex k : model.atoms[j].bonded_atoms()) {
        if (k > i && goes_with(i, k) && can_coexist(model, j, k)) pairs.add(delu.angle_sigma, i, k);
      }
    }
  }
}

void add_simu_pairs(const Model& model, const SimuRecord& simu, PairList& pairs) {
  const std::vector<AtomIndex> atoms = pairing_atoms(model, simu.atoms);
  const std::vector<Fractional> sites = model.positions(atoms);
  const SiteGrid grid(model.cell, sites, simu.max_distance);
  // Exactly one neighbour is meant: an atom without any takes the ordinary sigma here, whereas
  // ISOR puts it with the terminal ones.
  const auto is_terminal = [&](AtomIndex atom) { return model.atoms[atom].neighbours.size() == 1; };

  std::vector<AtomIndex> partners;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    partners.clear();
    // The grid only proposes candidates, so the distance is still tested. Sorting the partners
    // afterwards makes the order of the pairs independent of the grid's.
    grid.for_each_candidate(sites[i], [&](std::size_t j) {
      if (j > i && model.cell.distance(sites[i], sites[j]) <= simu.max_distance) partners.push_back(atoms[j]);
    });
    std::ranges::sort(partners);
    for (const AtomIndex partner : partners) {
      const bool terminal = is_terminal(atoms[i]) || is_terminal(partner);
      pairs.add(terminal ? simu.terminal_sigma : simu.sigma, atoms[i], partner);
    }
  }
}

template <typename Record>
std::vector<DisplacementPair> generate_pairs(const Model& model, const std::vector<Record>& records,
                                             void (*add_pairs)(const Model&, const Record&, PairList&),
                                             words::Tally& model_words) {
  PairList pairs(model_words);
  for (const Record& record : records) {
    // This has to come before the pairs of the record are added, so that they are matched against
    // earlier records and not against each other.
    pairs.begin_record();
    add_pairs(model, record, pairs);
  }
  return pairs.take();
}

}  // namespace

std::vector<DisplacementPair> generate_delu(const Model& model, const std::vector<DeluRecord>& records,
                                            words::Tally& model_words) {
  return generate_pairs(model, records, add_delu_pairs, model_words);
}

std::vector<DisplacementPair> generate_simu(const Model& model, const std::vector<SimuRecord>& records,
                                            words::Tally& model_words) {
  return generate_pairs(model, records, add_simu_pairs, model_words);
}

std::vector<IsotropyRestraint> generate_isor(const Model& model, const std::vector<IsorRecord>& records,
                                             words::Tally& model_words) {
  std::vector<IsotropyRestraint> restraints;
  for (const IsorRecord& isor : records) {
    // Atoms with two or more neighbours go to the first, those with one or none to the second.
    // Both are returned even when empty, which keeps two restraints to a record.
    IsotropyRestraint inner{isor.sigma};
    IsotropyRestraint terminal{isor.terminal_sigma};
    for (const AtomIndex i : named_or_all(model, isor.atoms)) {
      const AtomRecord& atom = model.atoms[i];
      // One that stays isotropic gets no terms, whatever its AFIX code; one that waits for its ANIS does.
      if (!atom.stays_isotropic()) (atom.neighbours.size() >= 2 ? inner : terminal).atoms.push_back(i);
    }
    // The atoms are counted before the moves below, which give the lists away.
    model_words.add(words::isor_record(inner.atoms.size()) + words::isor_record(terminal.atoms.size()));
    restraints.push_back(std::move(inner));
    restraints.push_back(std::move(terminal));
  }
  return restraints;
}

}  // namespace korvan
