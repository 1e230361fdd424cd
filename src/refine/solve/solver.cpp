/*
 * Builds the right-hand side and the restraint part of the normal equations, then solves them
 * either by inverting the full matrix or by conjugate gradients. Both ways end in damped, which
 * scales each shift, mixes in the shift of the cycle before and records the new one in
 * shift_history_. That history and damp_ carry over from one call to the next, so the solver must
 * see the cycles in their order. Values that are not finite end the refinement with an exception
 * instead of reaching the parameters.
 */
#include "refine/solve/solver.h"

#include <algorithm>

#include "kernels/inversion.h"
#include "model/word_count.h"
#include "refine/agreement.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// A shift without momentum is applied at three quarters. One that repeats gains a third in damped
// and is applied whole, 0.75 * (1 + 1/3) = 1, and one that reverses at the same size is halved.
// The sparse solution multiplies this by damp_ as well.
constexpr double shift_multiplier = 0.75;

}  // namespace

std::vector<double> right_hand_side(const NormalEquations& equations, const RestraintTerms& restraints,
                                    double osf_squared, double scale_ratio) {
  // With r for this factor, r(o - c) + (r - 1)c = r·o - c: the two sums together rescale the
  // observed part alone, so a new scale needs no new pass over the reflections.
  const double rescaling = osf_squared / scale_ratio;
  std::vector<double> side;
  for (const ParameterSums& sums : equations.parameter_sums) {
    side.push_back(rescaling * sums.with_residual + (rescaling - 1) * sums.with_calculated);
  }
  for (std::size_t row = 0; row < restraints.deviations.size(); ++row) {
    for (const Term& term : restraints.sparse_row_list[row])
      side[term.parameter] -= restraints.deviations[row] * term.coefficient;
  }
  if (!std::ranges::all_of(side, [](double x) { return std::isfinite(x); })) throw refinement_unstable();
  return side;
}

// Adds the products of each row with itself, in the upper triangle only. A row with 3 at parameter
// 2 and -1 at parameter 5 adds 9 to (2, 2), -3 to (2, 5) and 1 to (5, 5).
void add_restraint_rows(SymmetricMatrix<double>& normal_matrix, const SparseRowList& rows) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const Term& a : rows[row]) {
      for (const Term& b : rows[row]) {
        if (a.parameter <= b.parameter)
          normal_matrix(a.parameter, b.parameter) += a.coefficient * b.coefficient;
      }
    }
  }
}

std::vector<double> Solver::solve_full_matrix(SymmetricMatrix<double>& normal_matrix,
                                              std::span<const double> right_hand_side, double pivot_floor,
                                              double restrained_goof) {
  invert(normal_matrix, {1 + damp_ / 1000, pivot_floor});
  std::vector<double> shifts = multiply(normal_matrix, right_hand_side);
  // This needs the inverse that invert has just left in the matrix, and it comes before damped so
  // that the history records the limited shifts.
  limit_shifts(shifts, {normal_matrix, restrained_goof});
  return damped(std::move(shifts), shift_multiplier);
}

void Solver::limit_shifts(std::vector<double>& shifts, const Covariance& covariance) {
  // The floors here and under the esd keep both divisions away from zero. With a limit of 3, a
  // worst shift/esd of 15 multiplies all shifts by 0.2, which keeps their direction.
  double largest = 1e-8;
  for (std::size_t j = 0; j < shifts.size(); ++j)
    largest = std::max(largest, std::abs(shifts[j]) / std::max(covariance.esd(j), 1e-6));
  if (largest <= settings_.damp_limit) return;

  job_.listing.line("\n Shifts scaled down to reduce maximum shift/esd from{}  to{}", F<8, 2>(largest),
                    F<8, 2>(settings_.damp_limit));
  for (double& shift : shifts) shift *= settings_.damp_limit / largest;
}

std::vector<double> Solver::solve_sparse(std::span<const ParameterSums> sums,
                                         const SparseRowList& restraint_rows,
                                         std::span<const double> right_hand_side, double pivot_floor) {
  std::vector<double> diagonal(sums.size());
  std::ranges::transform(sums, diagonal.begin(), &ParameterSums::diagonal);
  ConjugateGradientSolution solution =
      solve_by_conjugate_gradients(diagonal, restraint_rows, right_hand_side, pivot_floor);

  job_.listing.line("\n Conjugate gradient solution of sparse normal equations");
  job_.listing.line(
      "{} Iterations    Ratio of residuals ={}    Maximum memory (B) ={}", I<4>(solution.iterations),
      F<9, 5>(solution.residual_ratio),
      I<7>(words::of_conjugate_gradients(sums.size(), restraint_rows.size(), restraint_rows.term_count())));
  // Must come before damped, which overwrites the old shifts that are compared here. Without a
  // history of the same length damp_ stays as it is.
  if (shift_history_.size() == sums.size()) adapt_damping(solution, right_hand_side);
  return damped(std::move(solution.shifts), shift_multiplier * damp_);
}

/// Shifts that keep their direction may grow; shifts that swing back and forth must shrink.
void Solver::adapt_damping(const ConjugateGradientSolution& solution,
                           std::span<const double> right_hand_side) {
  double old_old = 0;
  double old_new = 0;
  double new_new = 0;
  double gradient = 0;
  for (std::size_t j = 0; j < shift_history_.size(); ++j) {
    const double g = solution.preconditioner[j];
    old_old += squared(shift_history_[j]) / g;
    old_new += shift_history_[j] * solution.shifts[j] / g;
    new_new += squared(solution.shifts[j]) / g;
    gradient += squared(right_hand_side[j]) * g;
  }
  if (old_old <= 0) return;
  // The quotient is the part of the new shifts that lies along the old ones. From a damp_ of 0.5,
  // identical shifts lead to 0.65 and exactly reversed ones to 0.35.
  damp_ = std::clamp((1 + 0.3 * old_new / old_old) * damp_, 0.1, 1.0);
  if (settings_.detail() < 2 || new_new <= 0) return;

  const std::string line =
      fmt::format(" DAMP ={}  Shift ratio ={}  Shift corr.={}  Mean grad.={}", F<6, 3>(damp_),
                  F<6, 3>(std::sqrt(new_new / old_old)), F<7, 3>(old_new / std::sqrt(old_old * new_new)),
                  E<10, 3>(std::sqrt(gradient / static_cast<double>(shift_history_.size()))));
  job_.console.line("{}", line);
  job_.listing.line("{}", line);
}

std::vector<double> Solver::damped(std::vector<double> shifts, double multiplier) {
  // When the parameters are no longer the same ones, their old shifts say nothing.
  if (shift_history_.size() != shifts.size()) shift_history_.assign(shifts.size(), 0);
  for (std::size_t j = 0; j < shifts.size(); ++j) {
    // The history keeps the shift before momentum and multiplier, so the next cycle compares
    // solutions and not applied steps.
    const double old_shift = std::exchange(shift_history_[j], shifts[j]);
    // The old shift gives the sign, the smaller of the two the size, so a large old shift cannot
    // swamp a small new one. New 0.4 after old -0.1 gives 0.75 * (0.4 - 0.1/3) = 0.275.
    const double momentum = std::copysign(std::min(std::abs(shifts[j]), std::abs(old_shift)), old_shift);
    shifts[j] = multiplier * (shifts[j] + momentum / 3);
    if (!std::isfinite(shifts[j])) throw refinement_unstable();
  }
  return shifts;
}

}  // namespace korvan
