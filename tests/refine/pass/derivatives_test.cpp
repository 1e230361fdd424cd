/*
 * Checks the first row of the normal matrix against derivatives taken by numerical differences.
 * The test gives each model batch scales, dispersion, HOPE and either SWAT or EXTI, and a single
 * measurement is made up for it. predicted() works out the intensity of that measurement for
 * models shifted a little up and down, which gives the expected values; LeastSquaresPass then sums
 * the same measurement for comparison. The order of corrections in predicted() matters, since
 * extinction is not linear in the intensity it is given.
 */
#include <gtest/gtest.h>

#include "refine/pass/least_squares_pass.h"
#include "run/numbers.h"
#include "support/first_cycle.h"
#include "support/scratch_job.h"
#include "support/simulation.h"
#include "support/vector_targets.h"

namespace korvan::testing {
namespace {

/// What the detector would record, written out once more in double precision.
double predicted(const Model& model, const ReflectionData& data) {
  const std::vector<ReflectionRecord>& group = data.blocks.front().reflections;
  const ReflectionRecord& measured = group.back();
  double intensity = 0;
  for (const ReflectionRecord& member : group) {
    const std::vector<double>& basf = model.batch_scales;
    // With the scales 0.2 and 0.3 that the test sets, the first twin component keeps 0.5, while
    // batches 2 and 3 take basf[0] and basf[1].
    const double first = data.twinning == Twinning::none ? 1 : 1 - basf[0] - basf[1];
    intensity +=
        (member.batch == 1 ? first : basf[member.batch - 2]) * std::norm(structure_factor(model, member.hkl));
  }
  const double batch_scale =
      data.twinning == Twinning::none && measured.batch > 1 ? model.batch_scales[measured.batch - 2] : 1;
  // Without twinning the sum has already taken in the batch scale, 0.3 for batch 3. It comes out
  // here so that extinction acts on the intensity without it, and the return puts it back.
  intensity /= batch_scale;

  if (model.hope) {
    const Vector6 terms =
        model.cell.recip_products().cwiseProduct(component_products(measured.hkl.as_vector()));
    intensity *= terms.dot(Vector6::Map(&model.hope->coefficients[0]) / measured.s_squared +
                           Vector6::Map(&model.hope->coefficients[6]));
  }
  if (model.swat)
    intensity *=
        squared(1 - model.swat->g * std::exp(-eight_pi_squared * model.swat->u * measured.s_squared));
  if (model.exti) {
    const double theta = std::asin(model.wavelength * std::sqrt(measured.s_squared));
    intensity /=
        std::sqrt(1 + 0.001 * *model.exti * intensity * std::pow(model.wavelength, 3) / std::sin(2 * theta));
  }
  return model.osf_squared * batch_scale * intensity;
}

// The measured reflection goes in last, because it ends the group and predicted() takes the
// indices and s² for its corrections from group.back(). Without twinning it stands alone in batch
// 3, so batch_scales[1] applies to it.
ReflectionData one_measurement(const Model& model, Twinning twinning) {
  ReflectionBlock block;
  const auto add = [&](const Miller& hkl, int batch, bool ends_group) {
    block.reflections.push_back(
        {hkl, batch, ends_group, 100, 2, model.cell.s_squared(hkl), model.wavelength});
  };
  if (twinning == Twinning::components) {
    add({-2, 1, 3}, 3, false);
    add({1, 4, -1}, 2, false);
  }
  add({3, -1, 2}, twinning == Twinning::none ? 3 : 1, true);
  block.working_count = block.unsuppressed_count = block.reflections.size();
  return {.blocks = {block}, .twinning = twinning, .component_count = 3};
}

/// With one measurement, a row divided by that of the overall scale is the derivative of ln Fc².
void expect_rows_to_match_shifts(FirstCycle& cycle, Twinning twinning) {
  // The caller has changed the model since the cycle was made, so this comes before the loop over
  // the parameters.
  cycle.renumber(twinning);
  const ReflectionData data = one_measurement(cycle.model, twinning);
  std::vector<double> expected;
  for (ParameterNumber j = 0; j < cycle.parameters.size(); ++j) {
    constexpr double step = 1e-7;
    // A central difference of the logarithm: factors that the shift leaves alone cancel in the
    // quotient, and the error falls with the square of the step.
    expected.push_back(
        std::log(predicted(cycle.shifted(j, step), data) / predicted(cycle.shifted(j, -step), data)) /
        (2 * step));
  }
  for_each_vector_target([&] {
    LeastSquaresPass pass(cycle.settings, data);
    const NormalEquations& equations = pass.sum_reflections(
        cycle.job, cycle.model, cycle.parameters, constraint_terms(cycle.model, cycle.parameters), 0);
    for (ParameterNumber j = 0; j < expected.size(); ++j) {
      // Absolute for small derivatives and relative for large ones: 0 allows 2e-4, and 49 allows
      // 0.01.
      const double tolerance = 2e-4 * (1 + std::abs(expected[j]));
      EXPECT_NEAR(equations.normal_matrix(0, j) / equations.normal_matrix(0, 0), expected[j], tolerance)
          << "parameter " << j;
      // The derivative by the overall scale is proportional to Fc² itself, so the sum with Fc²
      // must give the same quotient as the matrix row.
      EXPECT_NEAR(equations.parameter_sums[j].with_calculated / equations.normal_matrix(0, 0), expected[j],
                  tolerance);
    }
  });
}

TEST(Derivatives, EveryRowIsTheChangeOfIntensityUnderItsShift) {
  const std::string constrained = with_all_constraints("");
  // Occupancies on a free variable and of their own, and atoms that AFIX holds in part or in full.
  const std::string acentric =
      replaced(replaced(replaced(replaced(constrained, "SFAC", "LATT -1\nSFAC"), "0.270 11", "0.270 -21"),
                        "-0.010 11", "-0.010 0.8"),
               "HKLF",
               "AFIX 1\nO12 4 0.7 0.1 0.7 0.5 0.04\nAFIX 2\nO13 4 0.1 0.7 0.7 0.5 0.04\n"
               "AFIX 0\nO14 4 0.4 0.8 0.8 20.5 0.04\nAFIX 4\nH14 2 0.4 0.8 0.9\nHKLF");
  for (const std::string& instructions : {constrained, acentric, with_special_positions("")}) {
    for (const Twinning twinning : {Twinning::none, Twinning::components}) {
      for (const bool solvent : {false, true}) {
        SCOPED_TRACE(
            fmt::format("twinning {}, solvent {}\n{}", twinning != Twinning::none, solvent, instructions));
        // Made anew for each of the twelve cases, since the lines below alter its model in place.
        FirstCycle cycle(instructions);
        Model& model = cycle.model;
        model.scattering_types[3].dispersion = {-0.4, 1.5};
        model.batch_scales = {0.2, 0.3};
        model.hope = Hope{{0.3, 0.2, 0.25, 0.01, -0.02, 0.03, 0.5, -0.2, 0.1, 0.2, 0.1, -0.3}};
        if (solvent) {
          model.swat = {0.7, 0.3};
        } else {
          model.exti = 4;
        }
        expect_rows_to_match_shifts(cycle, twinning);
      }
    }
  }
}

}  // namespace
}  // namespace korvan::testing
