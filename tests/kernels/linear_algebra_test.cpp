/*
 * Checks dense and sparse normal-equation kernels against slow reference sums and eliminations, or
 * against a system small enough to solve by hand. Random rows with a fixed seed stand in for
 * derivatives. The sums and the inversion are compared inside for_each_vector_target, so whichever
 * target runs them has to meet the same expected numbers.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "kernels/conjugate_gradient.h"
#include "kernels/inversion.h"
#include "kernels/normal_sums.h"
#include "support/vector_targets.h"

namespace korvan::testing {
namespace {

using Dense = std::vector<std::vector<double>>;

Dense random_rows(std::size_t count, std::size_t length) {
  // The fixed seed makes every call start the same sequence, so expected and computed values
  // repeat from run to run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-1, 1);
  Dense rows(count, std::vector<double>(length));
  for (std::vector<double>& row : rows) std::ranges::generate(row, [&] { return uniform(random); });
  return rows;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

TEST(NormalSums, EqualPlainSumsOverRunsOfAnyLength) {
  // More tiles than a band, the last one cut short.
  constexpr std::size_t order = 233;
  // The lengths add up to 750, the length of a row, so the runs consume the rows exactly; they
  // include a run of one value and two that follow a shorter run.
  const std::vector<std::size_t> runs = {256, 1, 200, 256, 37};
  const Dense rows = random_rows(order, 750);
  for_each_vector_target([&] {
    NormalSums sums(order, true);
    std::size_t start = 0;
    for (const std::size_t length : runs) {
      std::vector<RunValues> pieces(order);
      for (std::size_t p = 0; p < order; ++p) std::copy_n(&rows[p][start], length, pieces[p].begin());
      sums.begin_run(length, pieces[1], pieces[0]);
      for (std::size_t p = 0; p < order; ++p) sums.add_row(p, pieces[p]);
      // Products may stay pending between runs, so the call after the loop is needed to bring the
      // last of them into the matrix before it is read.
      if (sums.matrix_update_due()) sums.update_matrix();
      start += length;
    }
    sums.update_matrix();
    SymmetricMatrix<double> twice(order);
    sum_matrices(std::array{&sums.normal_matrix(), &sums.normal_matrix()}, twice);

    for (std::size_t p = 0; p < order; ++p) {
      ASSERT_NEAR(sums.parameter_sums()[p].with_residual, dot(rows[p], rows[1]), 1e-3);
      ASSERT_NEAR(sums.parameter_sums()[p].diagonal, dot(rows[p], rows[p]), 1e-3);
      for (std::size_t q = p; q < order; ++q) ASSERT_NEAR(twice(p, q), 2 * dot(rows[p], rows[q]), 1e-3);
    }
  });
}

/// Plain elimination, one damped pivot at a time.
std::vector<double> damped_solution(Dense m, std::vector<double> b, const PivotDamping& damping) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Damping acts on the pivot as the earlier eliminations left it, not on the original diagonal.
    // A zero pivot becomes the floor: max(0 * 1.05, 1e-3) = 1e-3.
    m[i][i] = std::max(m[i][i] * damping.factor, damping.floor);
    // Rows above the pivot are cleared as well as those below, so the matrix ends up diagonal and
    // one division per row finishes the solution.
    for (std::size_t k = 0; k < b.size(); ++k) {
      if (k == i) continue;
      const double multiplier = m[k][i] / m[i][i];
      for (std::size_t j = i; j < b.size(); ++j) m[k][j] -= multiplier * m[i][j];
      b[k] -= multiplier * b[i];
    }
  }
  for (std::size_t i = 0; i < b.size(); ++i) b[i] /= m[i][i];
  return b;
}

TEST(Inversion, DampsEachUpdatedPivotOfABadlyScaledMatrix) {
  constexpr std::size_t order = 131;
  constexpr PivotDamping damping = {1.05, 1e-3};
  Dense rows = random_rows(order, 150);
  for (std::size_t p = 0; p < order; ++p) {
    // Factors from 1 to 1e5 spread the diagonal over about ten orders of magnitude. Row 100
    // becomes zero, so its pivot is the floor and its solution is 1000 times its side.
    for (double& value : rows[p]) value *= p == 100 ? 0 : std::pow(10.0, p % 6);
  }
  Dense normal(order, std::vector<double>(order));
  for (std::size_t p = 0; p < order; ++p)
    std::ranges::transform(rows, normal[p].begin(), std::bind_front(dot, rows[p]));
  const std::vector<double> side = random_rows(1, order).front();
  const std::vector<double> expected = damped_solution(normal, side, damping);

  for_each_vector_target([&] {
    SymmetricMatrix<double> matrix(order);
    for (std::size_t p = 0; p < order; ++p) {
      for (std::size_t q = p; q < order; ++q) matrix(p, q) = normal[p][q];
    }
    invert(matrix, damping);
    const std::vector<double> solution = multiply(matrix, side);
    // Solutions differ widely in size, so the ratio is tested rather than the difference.
    for (std::size_t p = 0; p < order; ++p) ASSERT_NEAR(solution[p] / expected[p], 1, 1e-8) << p;
  });
}

TEST(ConjugateGradients, SolveADiagonalWithSparseRowsAndAZeroSide) {
  // The system is [[3, -1, 0], [-1, 7, 2], [0, 2, 1]].
  const std::vector<double> diagonal = {2, 2, 0};
  SparseRowList rows;
  rows.append(std::array{Term{1, -1}, Term{0, 1}});
  rows.append(std::array{Term{1, 2}, Term{2, 1}});

  EXPECT_THAT(solve_by_conjugate_gradients(diagonal, rows, std::array{1.0, 19.0, 7.0}, 1e-9).shifts,
              ::testing::Pointwise(::testing::DoubleNear(1e-6), {1.0, 2.0, 3.0}));
  // A zero side leaves no residual to divide by; a NaN from 0/0 would fail this match.
  EXPECT_THAT(solve_by_conjugate_gradients(diagonal, rows, std::array{0.0, 0.0, 0.0}, 1e-9).shifts,
              ::testing::Each(0.0));
}

}  // namespace
}  // namespace korvan::testing
