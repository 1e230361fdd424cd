#pragma once

// The list of disagreeable restraints of one pass.

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "refine/restraints/restraint_stats.h"
#include "refine/restraints/restraints.h"

namespace korvan {

/// One equation of a restraint.
struct RestraintTerm {
  RestraintType type;
  double sigma = 0;
  double value = 0;
  double target = 0;

  double deviation() const { return value - target; }
};

class DisagreementList {
 public:
  DisagreementList(TextFile& listing, const RestraintPass& pass) : listing_(listing), pass_(pass) {}

  /// Whether the term is three σ off, or the listing is to show all terms.
  bool admits(const RestraintTerm& term) const {
    return pass_.settings.detail() >= 3 || std::abs(term.deviation()) >= 3 * term.sigma;
  }

  /// The labels of `atoms`, each after a blank.
  std::string labels(std::span<const AtomRef> atoms) const;

  /// `subject` follows the name of the restraint.
  void list_value_and_target(const RestraintTerm& term, std::string_view subject);
  void list_deviation(const RestraintTerm& term, std::string_view subject);

 private:
  void list(std::string_view first_columns, const RestraintTerm& term, std::string_view subject);

  TextFile& listing_;
  const RestraintPass& pass_;
  bool has_heading_ = false;
};

/// Of the many terms of a SAME, SADI or FLAT restraint only the worst is listed.
class WorstTerm {
 public:
  explicit WorstTerm(DisagreementList& list) : list_(list) {}

  void consider(const RestraintTerm& term, const std::array<AtomRef, 4>& atoms);
  void list() const;

 private:
  DisagreementList& list_;
  std::optional<RestraintTerm> worst_;  ///< with the size of the deviation as its value
  std::array<AtomRef, 4> atoms_;
  bool replaced_another_ = false;
};

}  // namespace korvan
