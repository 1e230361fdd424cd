/*
 * Works out the occupancy of each atom from its sof code and announces those below zero, naming
 * the free variable where the code is tied to one.
 */
#include "refine/reports/occupancies.h"

#include "model/labels.h"
#include "refine/parameters/current_values.h"
#include "run/columns.h"

namespace korvan {

void warn_of_negative_occupancies(Job& job, const Model& model) {
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const double occupancy = coded_occupancy(model, model.atoms[i]);
    if (occupancy >= 0) continue;
    // Null when the code is not tied; free variables are stored from 0 but shown from 1.
    const Tied* tied = tied_to_free_variable(model.atoms[i].codes[quantity::sof]);
    job.announce(fmt::format(" ** Warning: negative occupancy {} for atom {}{} **",
                             without_blanks(F<12, 5>(occupancy)), atom_label(model, i),
                             tied ? fmt::format(" from free variable {}", tied->free_variable + 1) : ""));
  }
}

}  // namespace korvan
