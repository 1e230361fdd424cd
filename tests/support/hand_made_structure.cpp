/*
 * Sets up a small structure in memory and collects the four texts that report_model() writes about
 * it. Atoms should come in through add_atom(), which keeps the lists of the outcome as long as
 * that of the atoms. Each report() uses a job of its own, so that its texts hold one report only.
 */
#include "support/hand_made_structure.h"

#include <algorithm>

#include "results/model_report.h"

namespace korvan::testing {

HandMadeStructure::HandMadeStructure() {
  model.cell = UnitCell({{10, 10, 10}, {90, 90, 90}});
  model.z_formula = 1;
  // The index of H in the list below, counted from 0; it has to follow any change of order there.
  model.hydrogen_sfac = 1;
  model.scattering_types = {{.name = NameWord("C"), .covalent_radius = 0.77},
                            {.name = NameWord("H"), .covalent_radius = 0.32},
                            {.name = NameWord("N"), .covalent_radius = 0.71},
                            {.name = NameWord("O"), .covalent_radius = 0.66},
                            {.name = NameWord("CL"), .covalent_radius = 0.99}};
}

AtomRecord& HandMadeStructure::add_atom(std::string_view name, const Fractional& position) {
  // Only the first letter is looked up, so that CL1 becomes a carbon atom and a test must set the
  // type CL itself. The letter must be C, H, N or O.
  const auto type =
      std::ranges::find(model.scattering_types, NameWord(name.substr(0, 1)), &ScatteringType::name);
  AtomRecord& atom = model.atoms.emplace_back();
  atom.name = NameWord(name);
  atom.scattering_type = static_cast<std::size_t>(type - model.scattering_types.begin());
  atom.place_at(position);
  atom.current_values[quantity::sof] = 1;
  atom.current_values[quantity::u11] = 0.05;
  // Both lists are matched with the atoms by index, so each atom adds one entry to each.
  outcome.esds.emplace_back();
  outcome.riding_links.emplace_back();
  return atom;
}

HandMadeStructure::Report HandMadeStructure::report(int threads) const {
  Job job{.file_stem = "job", .thread_count = threads};
  report_model(job, {model, settings, restraints, data, outcome});
  return {job.console.text(), job.listing.text(), job.results.text(), job.cif.text()};
}

}  // namespace korvan::testing
