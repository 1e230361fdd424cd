/*
 * Lists each atom as a line of values and, where there are esds, a second line in the same
 * columns. Both take the columns from the occupancy on from one function, which keeps them
 * aligned.
 */
#include "refine/reports/atom_table.h"

#include "model/labels.h"
#include "refine/solve/atom_esds.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// The columns from the occupancy on.
std::string scalar_columns(std::span<const double> values, bool anisotropic, double u_equivalent) {
  // U11 directly follows the occupancy among the quantities, and for an isotropic atom it is the
  // only displacement value.
  std::string columns = F<12, 5>(values.subspan(quantity::sof, 2));
  if (anisotropic) columns += F<10, 5>(values.subspan(quantity::u22)) + F<11, 5>(u_equivalent);
  return columns;
}

}  // namespace

void list_atoms(TextFile& listing, const Model& model, std::span<const EsdRecord> esds) {
  listing.line("\n\n\n {}\n\n", model.title_text);
  listing.line(
      " ATOM           x         y         z          sof         U11       U22       U33       U23       "
      "U13       U12        Ueq\n");
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    listing.line("{}{}{}", A<10>(atom_label(model, i)), F<10, 5>(atom.position()),
                 scalar_columns(atom.current_values, atom.anisotropic, model.u_equivalent(atom)));
    if (esds.empty()) continue;

    const EsdRecord& esd = esds[i];
    // The esd of the position stands under the label, which moves the other three under their
    // coordinates. Together they fill the 40 columns that stay blank without them.
    const std::string coordinates = F<10, 5>(esd.position) + F<10, 5>(std::span(esd.quantities).first(3));
    listing.line("{}{}", A<40>(lacks_coordinate_esds(model, atom) ? "" : coordinates),
                 scalar_columns(esd.quantities, atom.anisotropic, esd.u_equivalent));
  }
}

}  // namespace korvan
