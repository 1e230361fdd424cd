#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "kernels/sparse_rows.h"
#include "model/outcome.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "refine/parameters/constraint_terms.h"
#include "run/job.h"

namespace korvan {

/// The state of the refinement for which restraints are evaluated.
struct RestraintPass {
  const Model& model;
  const Settings& settings;
  const ParameterList& parameters;
  std::span<const ConstraintTerms> constraint_terms;
  int cycle_counter = 1;
  bool final_pass = false;  ///< terms are then listed and counted, but no rows are made
  double weight_scale = 1;  ///< the mean weighted squared residual of the reflections
};

struct RestraintTerms {
  /// Each row and its deviation (value less target) are already multiplied by the root of their weight.
  SparseRowList sparse_row_list;
  std::vector<double> deviations;

  std::size_t count = 0;                              ///< of all terms, with or without a row
  double sum_of_squares = 0;                          ///< Σ (deviation/σ)²
  std::vector<ResidueViolations> residue_violations;  ///< by record of the residue table; final pass only
};

/// Evaluates the anti-bumping restraints and the restraint list, and lists disagreeable terms and the
/// summary.
RestraintTerms apply_restraints(Job& job, const RestraintList& restraints, const RestraintPass& pass);

}  // namespace korvan
