#include "input/reflections/batch_scales.h"

#include <algorithm>
#include <cstdlib>

#include "run/fatal_error.h"

namespace korvan {
namespace {

/// The coefficients that scale every reflection by one.
Hope neutral_hope(const UnitCell& cell) {
  Hope hope;
  Vector6::Map(hope.coefficients.data()) = cell.isotropic_tensor() / 4;
  return hope;
}

SumRestraint hope_trace(const Model& model) {
  const int first = static_cast<int>(model.free_variables.size() + model.batch_scales.size()) + 1;
  return {.target = 0.75, .sigma = 0.001, .terms = {{1, first}, {1, first + 1}, {1, first + 2}}};
}

}  // namespace

void set_up_batch_scales(const Settings& settings, std::span<const double> basf, Model& model,
                         RestraintList& restraints) {
  model.batch_scales.assign(basf.begin(), basf.end());
  if (settings.hope == 0) return;

  // The n of HOPE is the place of its first coefficient among the BASF values, or of the value before it.
  const auto place = static_cast<std::size_t>(std::abs(settings.hope));
  const auto fits = [&](std::size_t coefficients) {
    return basf.size() == place + coefficients || basf.size() + 1 == place + coefficients;
  };
  Hope hope = neutral_hope(model.cell);
  if (fits(Hope::coefficient_count)) {
    std::ranges::copy(basf.last(Hope::coefficient_count), hope.coefficients.begin());
    model.batch_scales.resize(basf.size() - Hope::coefficient_count);
  } else if (!fits(0)) {
    throw FatalError("INCOMPATIBLE BASF AND HOPE INSTRUCTIONS");
  }
  hope.refined = settings.hope > 0;
  model.hope = hope;
  if (hope.refined && settings.least_squares.gives_esds()) restraints.hope_trace = hope_trace(model);
}

}  // namespace korvan
