/*
 * Decides which atoms have their coordinates and displacement parameters refined, and which take
 * them from another atom. select_atoms first holds omitted atoms, then applies the BLOC records of
 * the cycle, and last links EXYZ and EADP partners. The links must come last because they compare
 * the refinement flags that the earlier steps leave behind.
 */
#include "refine/parameters/atom_selection.h"

#include <fmt/core.h>

#include <algorithm>
#include <span>

#include "model/labels.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

// A positive number in a record stands for coordinates in that block, a negative one for
// displacement parameters.
bool names_block(std::span<const BlocRecord> records, int signed_block) {
  return std::ranges::any_of(records, [signed_block](const BlocRecord& record) {
    return record.cycles[0] == signed_block || record.cycles[1] == signed_block;
  });
}

void hold(AtomParameters& atom) { atom.coordinates_refined = atom.displacement_refined = false; }

/// Frees the atoms of `record`, each with the hydrogen atoms and riding atoms that follow it.
void release(ParameterList& list, const Model& model, const BlocRecord& record,
             bool AtomParameters::*refined) {
  if (record.atoms.empty()) {
    for (AtomParameters& atom : list.atoms) atom.*refined = true;
  }
  const auto is_attached = [&](AtomIndex i) {
    return i < model.atoms.size() &&
           (model.is_hydrogen(model.atoms[i]) || model.atoms[i].afix_code.follows());
  };
  for (const AtomIndex named : record.atoms) {
    // The named atom is taken whatever it is; the run then ends at the first atom that is not
    // attached. If 4 is named, 5 and 6 are hydrogen atoms and 7 is a carbon, atoms 4 to 6 are
    // freed.
    for (AtomIndex i = named; i == named || is_attached(i); ++i) list.atoms[i].*refined = true;
  }
}

void apply_block(ParameterList& list, const Model& model, std::span<const BlocRecord> records,
                 int bloc_period, int cycle_counter) {
  if (records.empty()) return;
  // With records but no period everything is held, which also keeps zero out of the division
  // below.
  if (bloc_period == 0) {
    std::ranges::for_each(list.atoms, hold);
    return;
  }
  // Blocks count from 1: a period of 3 turns cycles 1, 2, 3, 4 into blocks 1, 2, 3, 1. The cycle
  // counter must start at 1.
  const int block = (cycle_counter - 1) % bloc_period + 1;
  const bool coordinates = names_block(records, block);
  const bool displacements = names_block(records, -block);
  // A block that no record names leaves the flags as they were.
  if (!coordinates && !displacements) return;
  if (coordinates != displacements)
    list.active_block = coordinates ? BlockKind::coordinates : BlockKind::displacements;

  // Everything is held once, before the loop, so that the atoms freed by several records add up.
  std::ranges::for_each(list.atoms, hold);
  for (const BlocRecord& record : records) {
    // The block is at least 1, so an entry of 0 matches neither test.
    for (const int number : record.cycles) {
      if (number == block) release(list, model, record, &AtomParameters::coordinates_refined);
      if (number == -block) release(list, model, record, &AtomParameters::displacement_refined);
    }
  }
}

/// EXYZ or EADP.
struct Sharing {
  const char* keyword;
  std::optional<AtomIndex> AtomParameters::*partner;
  bool (*can_borrow)(const AtomRecord& atom, const AtomRecord& lender);
};

constexpr Sharing exyz = {"EXYZ", &AtomParameters::exyz_partner,
                          [](const AtomRecord& atom, const AtomRecord&) {
                            // Depends on the order of the AfixMotion values.
                            return atom.afix_code.n <= AfixMotion::coordinates_only;
                          }};

constexpr Sharing eadp = {
    "EADP", &AtomParameters::eadp_partner, [](const AtomRecord& atom, const AtomRecord& lender) {
      return atom.anisotropic == lender.anisotropic && atom.awaits_anis == lender.awaits_anis;
    }};

void link_partners(ParameterList& list, const Model& model, std::span<const SharedValues> records,
                   const Sharing& sharing) {
  const auto incorrect = [&](AtomIndex atom) {
    return FatalError(fmt::format("INCORRECT {} INVOLVING {}", sharing.keyword, atom_label(model, atom)));
  };
  for (const SharedValues& record : records) {
    if (record.atoms.empty()) continue;
    const AtomIndex first = record.atoms.front();
    const AtomParameters& lender = list.atoms[first];
    // An atom that already borrows cannot lend. The reverse order of records is allowed and
    // settled by the sweep at the end.
    if (lender.*sharing.partner) throw incorrect(first);

    for (const AtomIndex i : std::span(record.atoms).subspan(1)) {
      AtomParameters& atom = list.atoms[i];
      // Borrower and lender must agree in what is refined, and an atom may borrow only once and
      // not from itself.
      if (i == first || atom.*sharing.partner || atom.coordinates_refined != lender.coordinates_refined ||
          atom.displacement_refined != lender.displacement_refined ||
          !sharing.can_borrow(model.atoms[i], model.atoms[first])) {
        throw incorrect(i);
      }
      atom.*sharing.partner = first;
    }
  }
  // A lender may since have been told to borrow. Partners come earlier in the table, so one sweep is enough.
  for (AtomParameters& atom : list.atoms) {
    std::optional<AtomIndex>& partner = atom.*sharing.partner;
    // If 8 borrows from 5 and a later record makes 5 borrow from 2, the sweep sets the partner of
    // 8 to 2.
    if (partner && list.atoms[*partner].*sharing.partner) partner = list.atoms[*partner].*sharing.partner;
  }
}

}  // namespace

ParameterList select_atoms(const Model& model, const RestraintList& restraints, int bloc_period,
                           std::optional<int> cycle_counter) {
  ParameterList list;
  list.atoms.resize(model.atoms.size());
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (model.atoms[i].omitted) hold(list.atoms[i]);
  }
  // Without a cycle counter the BLOC records have no effect.
  if (cycle_counter) apply_block(list, model, restraints.bloc, bloc_period, *cycle_counter);
  link_partners(list, model, restraints.exyz, exyz);
  link_partners(list, model, restraints.eadp, eadp);
  return list;
}

}  // namespace korvan
