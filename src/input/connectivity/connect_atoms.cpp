/*
 * Works out which atoms are bonded and, from detail level 1 on, lists the result. Symmetry images
 * are added to the model first, because the neighbour search draws its partners from the atoms and
 * their copies alike. The operator codes returned by that first step are needed here only for the
 * listing.
 */
#include "input/connectivity/connect_atoms.h"

#include "input/connectivity/bond_rules.h"
#include "input/connectivity/bonded_images.h"
#include "input/connectivity/neighbours.h"
#include "input/connectivity/residue_table.h"
#include "model/labels.h"
#include "run/columns.h"

namespace korvan {
namespace {

void list_connectivity(TextFile& listing, const Model& model) {
  constexpr std::size_t full_line = 105;
  listing.line("\n\n Covalent radii and connectivity table for {}\n", model.title_text);
  for (const ScatteringType& type : model.scattering_types) {
    listing.line(" {}{}", type.name.field(), F<6, 3>(type.covalent_radius));
  }
  listing.blank_lines();

  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    // Atoms that cannot have bonds are passed over, so "no bonds found" marks only atoms that
    // could have had one.
    if (!can_have_bonds(model, atom)) continue;
    const std::string head = atom_label(model, i) + " -";
    listing.line(" {}", atom.neighbours.empty() ? head + " no bonds found"
                                                : with_labels(head, model, atom.neighbours, full_line));
  }
}

void list_operators(TextFile& listing, const SymmetryCodeTable& codes) {
  if (codes.empty()) return;
  listing.line("\n\n Operators for generating equivalent atoms:\n");
  for (const auto& [code, op] : codes) {
    // Code 29999 still gets a line of its own, while an entry for 30000 shows up only as the
    // closing "etc." mark.
    if (code < symmetry_code_count) listing.line(" ${:<4}{}", code, operator_text(op));
  }
  if (codes.contains(symmetry_code_count)) listing.line(" ** etc. **");
}

}  // namespace

void connect_atoms(Job& job, const Settings& settings, const ResolvedRecords& resolved, Model& model) {
  job.time_profile.switch_to(Stage::connectivity);
  const SymmetryCodeTable codes = add_bonded_images(model);
  build_residue_table(model);

  job.time_profile.switch_to(Stage::analyse_dfix);
  find_neighbours(model, resolved.bond_changes);
  if (settings.detail() >= 1) {
    list_connectivity(job.listing, model);
    list_operators(job.listing, codes);
  }
}

}  // namespace korvan
