/*
 * Gathers what the terms of one pass leave behind: statistics, weighted rows and, in the final
 * pass, the worst violations of each residue. A term can be counted without leaving a row, but a
 * row and its deviation are stored together, so that the two lists keep the same index. Each sigma
 * must be above 0, as it serves as a divisor.
 */
#include "refine/restraints/term_collector.h"

#include <utility>

#include "model/word_count.h"
#include "run/numbers.h"

namespace korvan {

TermCollector::TermCollector(TextFile& listing, const RestraintPass& pass)
    : listing_(listing), pass_(pass), disagreements_(listing, pass), row_(pass.model, pass.constraint_terms) {
  if (pass.final_pass) terms_.residue_violations.resize(pass.model.residue_table.size());
}

void TermCollector::note_violation(double ResidueViolations::*kind, const RestraintTerm& term,
                                   std::span<const AtomRef> atoms) {
  if (!pass_.final_pass) return;
  for (const AtomRef atom : atoms) {
    // A term between two residues counts for both.
    if (const auto slot = model().source(atom).residue_slot) {
      double& worst = terms_.residue_violations[*slot].*kind;
      worst = std::max(worst, std::abs(term.deviation()));
    }
  }
}

RestraintTerms TermCollector::finish() {
  if (terms_.count > 0 && (pass_.final_pass || pass_.settings.detail() >= 1)) {
    restraint_stats_.write_summary(listing_, pass_.cycle_counter);
  }
  return std::move(terms_);
}

void TermCollector::count(const RestraintTerm& term) {
  ++terms_.count;
  terms_.sum_of_squares += squared(term.deviation() / term.sigma);
  restraint_stats_.add(term.type, term.deviation(), term.sigma);
}

void TermCollector::store_row(RestraintType type, double deviation, double sigma) {
  // The coefficients of a sum are the user's own, however small.
  constexpr double negligible_derivative = 1e-4;
  row_.prune(type == RestraintType::sump ? 0 : negligible_derivative);
  // Nothing that is being refined has a noticeable effect on the term.
  if (row_.entries().empty()) return;

  // With a weight scale of 4 and a sigma of 0.02 the factor is 2 / 0.02 = 100, so a deviation of
  // 0.01 is stored as 1.
  const double root_weight = std::sqrt(pass_.weight_scale) / sigma;
  terms_.sparse_row_list.append(row_.entries(), root_weight);
  terms_.deviations.push_back(root_weight * deviation);
  const SparseRowList& rows = terms_.sparse_row_list;
  if (!pass_.settings.least_squares.full_matrix() &&
      words::of_conjugate_gradients(pass_.parameters.size(), rows.size(), rows.term_count()) >
          words::array_b) {
    throw FatalError("ARRAY B TOO SMALL TO STORE RESTRAINTS");
  }
}

}  // namespace korvan
