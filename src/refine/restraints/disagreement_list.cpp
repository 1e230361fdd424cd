/*
 * Writes the lines for restraints that are poorly met. Callers ask `admits` first, since the
 * listing functions print whatever they get; the heading comes out just before the first line, so
 * a pass with nothing to list has none. `WorstTerm` goes through the terms of one restraint and
 * lists at most one of them.
 */
#include "refine/restraints/disagreement_list.h"

#include "model/labels.h"
#include "run/columns.h"

namespace korvan {

std::string DisagreementList::labels(std::span<const AtomRef> atoms) const {
  std::string text;
  for (const AtomRef atom : atoms) text += ' ' + atom_label(pass_.model, atom);
  return text;
}

void DisagreementList::list_value_and_target(const RestraintTerm& term, std::string_view subject) {
  list(F<10, 4>(term.value) + F<10, 4>(term.target), term, subject);
}

void DisagreementList::list_deviation(const RestraintTerm& term, std::string_view subject) {
  list("", term, subject);
}

void DisagreementList::list(std::string_view first_columns, const RestraintTerm& term,
                            std::string_view subject) {
  if (!has_heading_) {
    listing_.line("\n\n Disagreeable restraints before cycle{}\n", I<5>(pass_.cycle_counter));
    listing_.line("   Observed   Target    Error     Sigma     Restraint\n");
    has_heading_ = true;
  }
  listing_.line("{}{}{}    {}{}", A<20>(first_columns), F<10, 4>(term.deviation()), F<10, 4>(term.sigma),
                restraint_name(term.type), subject);
}

void WorstTerm::consider(const RestraintTerm& term, const std::array<AtomRef, 4>& atoms) {
  const double size = std::abs(term.deviation());
  // Of equal deviations the first stays.
  if (!list_.admits(term) || (worst_ && size <= worst_->value)) return;
  replaced_another_ = worst_.has_value();
  // The target stays 0, so `deviation()` gives back the size and the line shows it without a sign.
  worst_ = {term.type, term.sigma, size};
  atoms_ = atoms;
}

void WorstTerm::list() const {
  if (worst_) list_.list_deviation(*worst_, list_.labels(atoms_) + (replaced_another_ ? "  etc." : ""));
}

}  // namespace korvan
