/*
 * Adds up how far the UNIT counts and the counts from the atom list differ for each scattering
 * type, and writes a warning once the sum reaches 0.1. The table of both counts follows after a
 * warning, or at detail level 2 and above.
 */
#include "refine/setup/cell_contents.h"

#include "run/columns.h"

namespace korvan {

void check_cell_contents(Job& job, const Model& model, const Settings& settings) {
  const std::vector<double> atom_list_contents = model.atom_list_contents();
  // Absolute values keep a surplus of one type from cancelling a lack of another: +1 and -1 add up
  // to 2.
  double discrepancy = 0;
  for (std::size_t i = 0; i < atom_list_contents.size(); ++i) {
    discrepancy += std::abs(model.scattering_types[i].unit_count - atom_list_contents[i]);
  }
  const bool disagree = discrepancy >= 0.1;
  if (disagree) {
    constexpr std::string_view warning =
        "\n\n   ** Cell contents from UNIT instruction and atom list do not agree **\n";
    job.listing.write(warning);
    if (settings.acta) job.console.write(warning);
  }
  if (!disagree && settings.detail() < 2) return;

  job.listing.line("\n\n Unit-cell contents from UNIT instruction and atom list resp.\n");
  for (std::size_t i = 0; i < atom_list_contents.size(); ++i) {
    const ScatteringType& type = model.scattering_types[i];
    job.listing.line(" {}{}{}", type.name.field(), F<10, 2>(type.unit_count),
                     F<10, 2>(atom_list_contents[i]));
  }
}

}  // namespace korvan
