#pragma once

#include <span>
#include <vector>

#include "kernels/normal_sums.h"
#include "model/settings.h"
#include "refine/parameters/constraint_terms.h"
#include "refine/pass/normal_equations.h"
#include "run/job.h"

namespace korvan {

/// Sums the working reflections into the normal equations. The blocks are dealt in turn to the thread slots,
/// each of which has its own sums. These are large, so they are kept from cycle to cycle.
class LeastSquaresPass {
 public:
  LeastSquaresPass(const Settings& settings, const ReflectionData& data) : settings_(settings), data_(data) {}

  /// Reflections beyond the resolution `stir_d` are left out. The result is good until the next call.
  NormalEquations& sum_reflections(Job& job, const Model& model, const ParameterList& parameters,
                                   std::span<const ConstraintTerms> terms, double stir_d);

 private:
  void make_room(std::size_t slot_count, std::size_t parameter_count);
  void add_slots();

  const Settings& settings_;
  const ReflectionData& data_;
  std::vector<NormalSums> slots_;
  NormalEquations equations_;
};

}  // namespace korvan
