#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "refine/restraints/disagreement_list.h"
#include "refine/restraints/restraint_stats.h"
#include "refine/restraints/restraints.h"

namespace korvan {

/// The floors of σ: one for DFIX, DANG, BUMP, CHIV and SUMP, one for the restraints that have no target.
constexpr double least_target_sigma = 0.0001;
constexpr double least_similarity_sigma = 0.001;

/// Counts and weights the restraint terms of a pass. Each term comes with a function that adds the
/// derivatives of its deviation to a SparseRow; the final pass does not call it.
class TermCollector {
 public:
  TermCollector(TextFile& listing, const RestraintPass& pass);

  const RestraintPass& pass() const { return pass_; }
  const Model& model() const { return pass_.model; }
  DisagreementList& disagreements() { return disagreements_; }

  /// A term that is more than 100 σ off is weighted down, so that it cannot wreck the refinement.
  /// `redundancy` is the number of times that the terms of its restraint say the same thing.
  void add(const RestraintTerm& term, auto add_derivatives, double redundancy = 1) {
    const double sigma = std::max(term.sigma, 0.01 * std::abs(term.deviation()));
    add_weighted(term, add_derivatives, term.deviation(), sigma * std::sqrt(redundancy));
  }

  /// A component of a displacement tensor keeps its weight, but pulls no harder than at 10 σ.
  void add_capped(const RestraintTerm& term, auto add_derivatives) {
    const double cap = 10 * term.sigma;
    add_weighted(term, add_derivatives, std::clamp(term.deviation(), -cap, cap), term.sigma);
  }

  /// In the final pass, keeps the worst deviation of this `kind` for the residues of `atoms`.
  void note_violation(double ResidueViolations::*kind, const RestraintTerm& term,
                      std::span<const AtomRef> atoms);

  /// Lists the summary and hands over what has been collected.
  RestraintTerms finish();

 private:
  void add_weighted(const RestraintTerm& term, auto add_derivatives, double deviation, double sigma) {
    count(term);
    if (pass_.final_pass) return;
    row_.clear();
    add_derivatives(row_);
    store_row(term.type, deviation, sigma);
  }

  void count(const RestraintTerm& term);
  void store_row(RestraintType type, double deviation, double sigma);

  TextFile& listing_;
  const RestraintPass& pass_;
  DisagreementList disagreements_;
  RestraintStats restraint_stats_;
  SparseRow row_;
  RestraintTerms terms_;
};

}  // namespace korvan
