#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "kernels/bundle.h"
#include "kernels/rank_update.h"
#include "kernels/symmetric_matrix.h"

namespace korvan {

/// The sums over the reflections that involve only one parameter's weighted derivatives D.
struct ParameterSums {
  double with_residual = 0;    ///< Σ D·√w·(Fo² - Fc²)
  double with_calculated = 0;  ///< Σ D·√w·Fc²
  double diagonal = 0;         ///< Σ D²

  ParameterSums& operator+=(const ParameterSums& other) {
    with_residual += other.with_residual;
    with_calculated += other.with_calculated;
    diagonal += other.diagonal;
    return *this;
  }
};

/// One thread's share of the normal equations. It takes the rows of a run of reflections as they are made.
class NormalSums {
 public:
  /// Without `full_matrix` only the diagonal is formed.
  NormalSums(std::size_t parameter_count, bool full_matrix);

  void clear();

  /// The two rows are weighted like the derivatives, and must stay in place until the next run begins.
  void begin_run(std::size_t length, const RunValues& residual, const RunValues& calculated);

  /// A parameter that gets a row in one run gets one in all.
  void add_row(std::size_t parameter, const RunValues& derivatives);

  /// The rows of several runs wait to enter the matrix together. There is no room for another run when this
  /// holds.
  bool matrix_update_due() const { return depth_ + longest_run > panel_capacity; }
  void update_matrix();

  std::span<const ParameterSums> parameter_sums() const { return parameter_sums_; }
  const SymmetricMatrix<float>& normal_matrix() const { return normal_matrix_; }

 private:
  static constexpr std::size_t panel_capacity = 2 * longest_run;

  std::vector<ParameterSums> parameter_sums_;
  SymmetricMatrix<float> normal_matrix_;
  Panels<float> panels_;
  std::size_t depth_ = 0;  ///< the reflections in the panels, those of the present run included

  std::size_t run_length_ = 0;
  const RunValues* residual_ = nullptr;
  const RunValues* calculated_ = nullptr;
};

/// Sets `total` to the sum of `parts`, added in their order.
void sum_matrices(std::span<const SymmetricMatrix<float>* const> parts, SymmetricMatrix<double>& total);

}  // namespace korvan
