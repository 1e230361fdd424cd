/*
 * Solves a sparse symmetric system by preconditioned conjugate gradients without ever forming its
 * matrix. The solver wraps the diagonal and rows in a System, takes the reciprocals of its
 * diagonal as preconditioner, then needs one product with it per iteration. Shifts start at zero,
 * so the first residual is the right-hand side itself.
 */
#include "kernels/conjugate_gradient.h"

#include <numeric>

namespace korvan {
namespace {

constexpr int most_iterations = 100;
// Sizes are squared, so the preconditioned residual has to shrink to about 0.0032 of its first
// length, the root of 1e-5.
constexpr double converged_ratio = 1e-5;

double dot(std::span<const double> a, std::span<const double> b) {
  return std::transform_reduce(a.begin(), a.end(), b.begin(), 0.0);
}

double dot(std::span<const Term> row, std::span<const double> x) {
  double sum = 0;
  for (const Term& term : row) sum += term.coefficient * x[term.parameter];
  return sum;
}

/// D + RᵀR. R is also kept by columns, so that every element of a product is one thread's own sum.
class System {
 public:
  System(std::span<const double> diagonal, const SparseRowList& rows)
      : diagonal_(diagonal),
        rows_(rows),
        columns_(rows.transposed(diagonal.size())),
        row_values_(rows.size()) {}

  double diagonal_element(std::size_t i) const {
    double sum = diagonal_[i];
    for (const Term& term : columns_[i]) sum += term.coefficient * term.coefficient;
    return sum;
  }

  // A column sum may read any row's value, so the barrier that ends the first loop must stay. The
  // second loop can drop its own, as the parallel region ends right after it.
  void multiply(std::span<const double> x, std::span<double> product) {
#pragma omp parallel if (rows_.term_count() > 20'000)
    {
#pragma omp for schedule(static, 256)
      for (std::size_t row = 0; row < rows_.size(); ++row) row_values_[row] = dot(rows_[row], x);
#pragma omp for schedule(static) nowait
      for (std::size_t i = 0; i < x.size(); ++i)
        product[i] = diagonal_[i] * x[i] + dot(columns_[i], row_values_);
    }
  }

 private:
  std::span<const double> diagonal_;
  const SparseRowList& rows_;
  SparseRowList columns_;
  std::vector<double> row_values_;
};

}  // namespace

ConjugateGradientSolution solve_by_conjugate_gradients(std::span<const double> diagonal,
                                                       const SparseRowList& rows,
                                                       std::span<const double> right_hand_side,
                                                       double floor) {
  const std::size_t n = diagonal.size();
  System system(diagonal, rows);
  ConjugateGradientSolution solution{.shifts = std::vector<double>(n),
                                     .preconditioner = std::vector<double>(n)};
  std::vector<double> residual(right_hand_side.begin(), right_hand_side.end());
  std::vector<double> gradient(n);  // the preconditioned residual
  for (std::size_t i = 0; i < n; ++i) {
    // The floor enters here and not in the products, so it alters the path to the solution but not
    // the system solved.
    solution.preconditioner[i] = 1 / (system.diagonal_element(i) + floor);
    gradient[i] = solution.preconditioner[i] * residual[i];
  }

  const double first_size = dot(residual, gradient);
  double size = first_size;
  std::vector<double> direction = gradient;
  std::vector<double> response(n);
  // With a right-hand side of zeros both sizes are 0: the loop is skipped, nothing is divided by
  // first_size, and the shifts stay zero.
  while (solution.iterations < most_iterations && size > converged_ratio * first_size) {
    system.multiply(direction, response);
    const double step = size / dot(direction, response);
    for (std::size_t i = 0; i < n; ++i) {
      solution.shifts[i] += step * direction[i];
      residual[i] -= step * response[i];
      gradient[i] = solution.preconditioner[i] * residual[i];
    }
    const double new_size = dot(residual, gradient);
    // Keeping this share of the old direction makes the next one conjugate to it.
    const double kept = new_size / size;
    for (std::size_t i = 0; i < n; ++i) direction[i] = gradient[i] + kept * direction[i];

    size = new_size;
    solution.residual_ratio = size / first_size;
    ++solution.iterations;
  }
  return solution;
}

}  // namespace korvan
