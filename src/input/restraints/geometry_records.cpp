/*
 * Prepares the records of the geometry tables before any value is known. Bonds are taken from the
 * connectivity, filtered by TableBonds, and completed with hydrogen atoms from HydrogenSearch if
 * the settings ask for them. Torsion chains are then generated on request, and each FLAT adds a
 * plane to those already named. One word tally runs through the bonds and the generated torsions.
 * Room for the values is made at the very end, when no more chains or planes can be added.
 */
#include "input/restraints/geometry_records.h"

#include <algorithm>
#include <set>

#include "input/restraints/bond_paths.h"
#include "model/site_grid.h"
#include "model/word_count.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

/// The connectivity as the tables show it: without the atoms that share a site through EXYZ.
class TableBonds {
 public:
  TableBonds(const Model& model, const std::vector<SharedValues>& exyz)
      : model_(model), shares_site_(model.atoms.size()) {
    for (const SharedValues& site : exyz) {
      for (const AtomIndex atom : site.atoms) shares_site_[atom] = true;
    }
  }

  // A symmetry copy is judged by the atom it is made from, so hiding an atom hides its copies too.
  bool shows(AtomRef atom) const { return !shares_site_[model_.source_index(atom)]; }

  std::vector<AtomRef> neighbours(AtomIndex atom) const {
    std::vector<AtomRef> shown = model_.atoms[atom].neighbours;
    // If the atom itself is hidden, the whole list is erased, so callers need no separate test.
    std::erase_if(shown, [&](AtomRef other) { return !shows(atom) || !shows(other); });
    return shown;
  }

 private:
  const Model& model_;
  std::vector<bool> shares_site_;
};

/// Finds the hydrogen atoms of an atom: those that ride on it, and free ones by their distance.
class HydrogenSearch {
 public:
  explicit HydrogenSearch(const Model& model)
      : model_(model),
        free_hydrogens_(free_hydrogens(model)),
        grid_(model.cell, model.positions(free_hydrogens_), longest_bond(model)) {}

  /// In the order of the table.
  std::vector<AtomIndex> bonded_to(AtomIndex parent) const {
    std::vector<AtomIndex> bonded;
    // Placed hydrogen atoms stand directly after their parent in the atom table, so the run ends
    // at the first atom of another kind. With a parent at 4, placed hydrogens at 5 and 6 and a
    // carbon at 7, this gives 5 and 6.
    for (AtomIndex i = parent + 1; i < model_.atoms.size() && is_placed_hydrogen(model_.atoms[i]); ++i) {
      bonded.push_back(i);
    }
    const AtomRecord& atom = model_.atoms[parent];
    const double limit = model_.type_of(atom).covalent_radius + hydrogen_reach;
    // The grid only narrows the choice; the distance test decides. A site number of the grid is a
    // position in `free_hydrogens_`, not an atom index, and has to be translated. For a covalent
    // radius of 0.70 Å the limit is 1.52 Å.
    grid_.for_each_candidate(atom.position(), [&](std::size_t site) {
      const AtomIndex hydrogen = free_hydrogens_[site];
      if (model_.cell.distance(model_.position(hydrogen), atom.position()) <= limit)
        bonded.push_back(hydrogen);
    });
    // The grid gives its candidates in no useful order, and a free hydrogen may stand before the
    // parent in the table.
    std::ranges::sort(bonded);
    return bonded;
  }

 private:
  /// The covalent radius of hydrogen and the tolerance of a bond, in Å.
  static constexpr double hydrogen_reach = 0.82;

  bool is_placed_hydrogen(const AtomRecord& atom) const {
    return model_.is_hydrogen(atom) && atom.afix_code.places_hydrogen();
  }

  static std::vector<AtomIndex> free_hydrogens(const Model& model) {
    std::vector<AtomIndex> hydrogens;
    for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
      if (model.is_hydrogen(model.atoms[i]) && !model.atoms[i].afix_code.places_hydrogen())
        hydrogens.push_back(i);
    }
    return hydrogens;
  }

  // The grid serves every parent atom, so its reach is that of the largest covalent radius among
  // the scattering types.
  static double longest_bond(const Model& model) {
    double radius = 0;
    for (const ScatteringType& type : model.scattering_types) radius = std::max(radius, type.covalent_radius);
    return radius + hydrogen_reach;
  }

  const Model& model_;
  // Must be declared before `grid_`, which is built from the positions of these atoms.
  std::vector<AtomIndex> free_hydrogens_;
  SiteGrid grid_;
};

/// The bonds, from the first atom of each pair, that have both their atoms on one BOND instruction.
std::set<AtomPair> requested_bonds(const Model& model, const std::vector<std::vector<AtomRef>>& requests) {
  std::set<AtomPair> bonds;
  for (const std::vector<AtomRef>& request : requests) {
    const std::set<AtomRef> named(request.begin(), request.end());
    for (const AtomRef atom : named) {
      for (const AtomRef neighbour : model.source(atom).neighbours) {
        // A copy can be the far end of a bond but not its start. A bond between two atoms that are
        // not copies is entered from both sides, as bond_records looks it up from each centre.
        if (!atom.is_copy() && named.contains(neighbour)) bonds.insert({atom, neighbour});
      }
    }
  }
  return bonds;
}

BondRecord bond_record(AtomIndex centre, const std::vector<AtomRef>& bonded) {
  BondRecord record{centre};
  for (const AtomRef atom : bonded) {
    // Each bonded atom gets one angle for each atom before it, so that no angle appears twice.
    // Three bonded atoms get 0, 1 and 2 angles, which makes the three angles at the centre.
    record.bonded.push_back({.atom = atom, .angles = std::vector<GeometryPair>(record.bonded.size())});
  }
  return record;
}

std::vector<BondRecord> bond_records(const Model& model, const TableBonds& bonds, BondTables wanted,
                                     const std::set<AtomPair>& requested, words::Tally& model_words) {
  std::optional<HydrogenSearch> hydrogens;
  if (wanted == BondTables::with_hydrogen) hydrogens.emplace(model);

  std::vector<BondRecord> records;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (model.is_hydrogen(model.atoms[i]) || !bonds.shows(i)) continue;
    std::vector<AtomRef> bonded;
    for (const AtomRef neighbour : bonds.neighbours(i)) {
      if (wanted != BondTables::named_atoms || requested.contains({i, neighbour}))
        bonded.push_back(neighbour);
    }
    if (hydrogens) {
      for (const AtomIndex hydrogen : hydrogens->bonded_to(i)) {
        // A hydrogen atom that is already in the connectivity was dealt with in the loop above and
        // would otherwise be listed twice.
        if (bonds.shows(hydrogen) && !is_neighbour(model, i, hydrogen)) bonded.emplace_back(hydrogen);
      }
    }
    if (bonded.empty()) continue;
    model_words.add(words::bond_record(bonded.size()));
    records.push_back(bond_record(i, bonded));
  }
  return records;
}

/// Every chain l-j-i-k about a bond between two atoms of the table.
std::vector<ConfRecord> all_torsions(const Model& model, const TableBonds& bonds, words::Tally& model_words) {
  std::vector<ConfRecord> records;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    for (const AtomRef j : bonds.neighbours(i)) {
      // Takes each central bond once, from the atom with the higher index. Bonds to symmetry
      // copies are not used as central bonds.
      if (j.is_copy() || j.index() > i) continue;
      for (const AtomRef k : bonds.neighbours(i)) {
        for (const AtomRef l : bonds.neighbours(j.index())) {
          // The chain must not turn back along the central bond, and in a ring of three its two
          // ends would be the same atom. Two bonded atoms with four neighbours each give 3 x 3 = 9
          // chains.
          if (k == j || l == AtomRef(i) || l == k) continue;
          model_words.add(words::conf_record(1));
          records.push_back({.atoms = {l, j, i, k}});
        }
      }
    }
  }
  return records;
}

/// A chiral volume needs an atom with three neighbours.
bool has_value(const Model& model, const RtabRecord& rtab) {
  // Only an RTAB with a single atom stands for a chiral volume; those with more atoms are kept
  // whatever their neighbours. The list of atoms must not be empty.
  const AtomRef first = rtab.atoms.front();
  return rtab.atoms.size() > 1 || (!first.is_copy() && model.source(first).neighbours.size() == 3);
}

void make_room_for_values(GeometryTables& tables) {
  const auto check_length = [](std::size_t length) {
    if (length - 1 > words::longest_record)
      throw FatalError("TOO MANY ATOMS REFERENCED ON SINGLE INSTRUCTION");
  };
  for (ConfRecord& chain : tables.torsions) {
    // Each run of four successive atoms gives one torsion angle, so a chain of six atoms has
    // three. The chain must have at least three atoms, or the subtraction would wrap round.
    chain.torsions.resize(chain.atoms.size() - 3);
    check_length(words::conf_record(chain.torsions.size()));
  }
  for (MplaRecord& plane : tables.planes) {
    plane.deviations.resize(plane.atoms.size());
    check_length(words::mpla_record(plane.atoms.size()));
  }
}

}  // namespace

GeometryTables geometry_records(const Settings& settings, const Model& model,
                                const ResolvedRecords& resolved) {
  words::Tally model_words(words::Array::a, words::through_connectivity(model));
  const TableBonds bonds(model, resolved.finished.exyz);
  GeometryTables tables = resolved.finished.geometry;
  tables.bonds = bond_records(model, bonds, settings.bond_tables,
                              requested_bonds(model, resolved.bond_requests), model_words);
  if (settings.all_torsions) {
    const std::vector<ConfRecord> generated = all_torsions(model, bonds, model_words);
    // Generated chains go in front of those that instructions name.
    tables.torsions.insert(tables.torsions.begin(), generated.begin(), generated.end());
  }
  std::erase_if(tables.rtabs, [&](const RtabRecord& rtab) { return !has_value(model, rtab); });
  for (const FlatRestraint& flat : resolved.finished.flat) {
    // All the atoms of a FLAT define its plane, so none is there merely to have its deviation
    // shown.
    tables.planes.push_back({.atoms = flat.atoms, .defining_count = flat.atoms.size(), .from_flat = true});
  }
  // Has to follow the steps above, as it also sizes the generated chains and the planes from FLAT.
  make_room_for_values(tables);
  return tables;
}

}  // namespace korvan
