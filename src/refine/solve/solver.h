#pragma once

#include <span>
#include <vector>

#include "kernels/conjugate_gradient.h"
#include "model/settings.h"
#include "refine/covariance.h"
#include "refine/pass/normal_equations.h"
#include "refine/restraints/restraints.h"
#include "run/job.h"

namespace korvan {

/// The right-hand side of the normal equations, for the best overall scale and with the restraints.
/// `osf_squared` is the scale with which the reflections were summed.
std::vector<double> right_hand_side(const NormalEquations& equations, const RestraintTerms& restraints,
                                    double osf_squared, double scale_ratio);

void add_restraint_rows(SymmetricMatrix<double>& normal_matrix, const SparseRowList& rows);

/// Turns the normal equations into shifts. These are damped, and helped along by those of the cycle before.
class Solver {
 public:
  Solver(Job& job, const Settings& settings) : job_(job), settings_(settings), damp_(settings.damp) {}

  /// Leaves the inverse in `normal_matrix`.
  std::vector<double> solve_full_matrix(SymmetricMatrix<double>& normal_matrix,
                                        std::span<const double> right_hand_side, double pivot_floor,
                                        double restrained_goof);

  /// Takes the reflections' part of the matrix to be diagonal, and the restraints' part as it is.
  std::vector<double> solve_sparse(std::span<const ParameterSums> sums, const SparseRowList& restraint_rows,
                                   std::span<const double> right_hand_side, double pivot_floor);

  /// The next cycle then goes without the help of the last.
  void forget_shifts() { shift_history_.clear(); }

 private:
  void limit_shifts(std::vector<double>& shifts, const Covariance& covariance);
  void adapt_damping(const ConjugateGradientSolution& solution, std::span<const double> right_hand_side);
  std::vector<double> damped(std::vector<double> shifts, double multiplier);

  Job& job_;
  const Settings& settings_;
  double damp_;
  std::vector<double> shift_history_;
};

}  // namespace korvan
