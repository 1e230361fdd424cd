/*
 * Sums the weighted derivatives of the working reflections into the normal equations, in parallel.
 * Each slot walks its share of the blocks, cuts their twin groups into runs, and for each run
 * evaluates structure factors, weighs them against the measurements and hands one row per
 * parameter to its own NormalSums. The input is built once per pass and only read by the slots, so
 * they need no locks. When all slots are done, their sums are added into the equations that the
 * caller gets by reference.
 */
#include "refine/pass/least_squares_pass.h"

#include <algorithm>

#include "kernels/row_operations.h"
#include "refine/pass/row_plan.h"
#include "refine/pass/thread_slots.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// What all thread slots read.
struct PassInput {
  const Model& model;
  const ParameterList& parameters;
  const ReflectionData& data;
  IntensityModel intensities;
  ScatteringModel scattering;
  // Its steps are listed per atom in the order of the scatterers, since both are built from the
  // same atom list.
  RowPlan row_plan;
  double stir_d;
};

// Takes only the first working_count reflections of a block. A resolution d corresponds to s² =
// 1/(4d²), so a stir_d of 2 drops groups with s² above 0.0625. The last member decides for its
// whole group. A stir_d below 1e-4 means no limit and also avoids dividing by zero.
std::vector<TwinGroup> working_groups(const ReflectionBlock& block, double stir_d) {
  std::vector<TwinGroup> groups = twin_groups(std::span(block.reflections).first(block.working_count));
  if (stir_d >= 1e-4) {
    std::erase_if(groups,
                  [stir_d](TwinGroup group) { return group.back().s_squared > 0.25 / squared(stir_d); });
  }
  return groups;
}

/// The work of one thread slot. Every row holds √w·∂Fc²/∂p for the reflections of a run.
class SlotWork {
 public:
  /// Only one slot may be given the time profile.
  SlotWork(const PassInput& input, NormalSums& sums, TimeProfile* time_profile)
      : input_(input),
        sums_(sums),
        time_profile_(time_profile),
        run_(input.model, input.scattering),
        buffers_(input.row_plan.buffer_count) {}

  // With three slots, slot 1 takes blocks 1, 4, 7 and so on. The sums are cleared first because
  // they still hold the previous pass.
  AgreementSums add_blocks(std::size_t first, std::size_t step) {
    sums_.clear();
    for (std::size_t block = first; block < input_.data.blocks.size(); block += step) {
      const std::vector<TwinGroup> groups = working_groups(input_.data.blocks[block], input_.stir_d);
      for (const std::span<const TwinGroup> run : cut_into_runs(groups)) add_run(run);
    }
    // Takes in the rows added since the last update that was due.
    update_matrix();
    return pass_sums_;
  }

 private:
  // The order matters: weighing needs the structure factors and leaves behind the intensities for
  // the overall rows and the gradients for the atom rows. The matrix may be updated only after the
  // run has delivered all its rows.
  void add_run(std::span<const TwinGroup> groups) {
    run_.evaluate(groups);
    weigh(groups);
    sums_.begin_run(groups.size(), residual_, calculated_);
    add_overall_rows(groups);
    add_atom_rows(groups.size());
    if (sums_.matrix_update_due()) update_matrix();
  }

  void weigh(std::span<const TwinGroup> groups) {
    intensities_.clear();
    // A run can be shorter than the one before it, so the places past its end must go back to
    // zero.
    residual_ = calculated_ = {};
    for (std::size_t i = 0; i < groups.size(); ++i) {
      const Intensity& intensity =
          intensities_.emplace_back(input_.intensities.intensity(run_, i, groups[i]));
      pass_sums_.add(intensity);
      const double root_weight = std::sqrt(intensity.weight);
      residual_[i] =
          static_cast<float>(root_weight * (intensity.fo2 / input_.model.osf_squared - intensity.fc2));
      calculated_[i] = static_cast<float>(root_weight * intensity.fc2);
      for (std::size_t member = 0; member < groups[i].size(); ++member) {
        const double share =
            intensity.by_twinned_sum() * input_.intensities.component_fraction(groups[i][member]);
        // The derivatives of |F|² by the real and imaginary parts of F are twice those parts. With
        // √w = 2, a share of 0.5 and F = 3 + 4i, the gradient is 6 + 8i.
        run_.set_gradient(i, member,
                          2 * root_weight * share * run_.structure_factor(i, member).of_reflection);
      }
    }
  }

  void add_overall_rows(std::span<const TwinGroup> groups) {
    // Row 0 is √w·Fc² itself, so a shift along it changes all calculated intensities by the same
    // relative amount.
    sums_.add_row(0, calculated_);
    const ParameterList& parameters = input_.parameters;
    // This relies on the overall parameters standing directly after the free variables and before
    // the first atom parameter.
    for (ParameterNumber j = input_.model.free_variables.size();
         j < parameters.size() && !parameters[j].belongs_to_atom(); ++j) {
      RunValues row{};
      for (std::size_t i = 0; i < groups.size(); ++i) {
        row[i] = static_cast<float>(std::sqrt(intensities_[i].weight) *
                                    overall_derivative(parameters[j], i, groups[i]));
      }
      sums_.add_row(j, row);
    }
  }

  /// By the shift of a BASF value, a HOPE coefficient, EXTI or SWAT.
  double overall_derivative(const Parameter& parameter, std::size_t i, TwinGroup group) const {
    const Intensity& intensity = intensities_[i];
    switch (parameter.kind) {
      case ParameterKind::batch_scale:
        if (input_.data.twinning != Twinning::none)
          return intensity.by_twinned_sum() * by_twin_fraction(parameter, i, group);
        // An empty index equals no owner, so reflections of the first batch get 0 here.
        return input_.intensities.basf_index(group.back()) == parameter.owner ? intensity.fc2 : 0;
      case ParameterKind::hope_coefficient:
        return parameter.unit * intensity.by_scaled_sum * intensity.twinned_sum *
               input_.intensities.hope_term(parameter.owner, group.back());
      case ParameterKind::swat_u:
        return parameter.unit * intensity.by_swat_u;
      default:
        return parameter.unit * intensity.by_g;
    }
  }

  /// A twin component grows at the cost of the first.
  double by_twin_fraction(const Parameter& parameter, std::size_t i, TwinGroup group) const {
    double derivative = 0;
    for (std::size_t member = 0; member < group.size(); ++member) {
      const std::optional<std::size_t> index = input_.intensities.basf_index(group[member]);
      // The first fraction is 1 minus the others. If |F|² is 100 for the first component and 40
      // for the owner's, the derivative is 40 - 100 = -60.
      const double sign = !index ? -1 : index == parameter.owner ? 1 : 0;
      derivative += sign * std::norm(run_.structure_factor(i, member).of_reflection);
    }
    return derivative;
  }

  void add_atom_rows(std::size_t length) {
    const std::array factors = {exponent_factors(input_.model.cell, false),
                                exponent_factors(input_.model.cell, true)};
    for (std::size_t atom = 0; atom < input_.row_plan.steps.size(); ++atom) {
      const std::vector<RowPlan::Step>& steps = input_.row_plan.steps[atom];
      // An atom without refined parameters is spared the differentiation, but it still counts in
      // the structure factors.
      if (steps.empty()) continue;
      const Scatterer& scatterer = input_.scattering.scatterers[atom];
      differentiate(scatterer, run_.bundles(), input_.scattering.centrosymmetric,
                    factors[scatterer.anisotropic ? 1 : 0], derivatives_);
      for (const RowPlan::Step& step : steps) take_step(step, length);
    }
  }

  // A row is a sum of coefficient·derivative over one or more steps. For a parameter that moves x
  // by 1 and y by 0.5, the first step sets the buffer to the x derivative, and the second adds
  // half the y derivative and delivers the row. Steps of one row may lie in different atoms, so
  // the buffers outlive this call.
  void take_step(const RowPlan::Step& step, std::size_t length) {
    const RunValues& derivatives = derivatives_[step.quantity];
    // A row made of one unscaled derivative needs no buffer.
    if (step.begins_row && step.ends_row && step.coefficient == 1) {
      sums_.add_row(step.parameter, derivatives);
      return;
    }
    RunValues& row = buffers_[step.buffer];
    (step.begins_row ? set_multiple : add_multiple)(row, step.coefficient, derivatives, length);
    if (step.ends_row) sums_.add_row(step.parameter, row);
  }

  // Books the matrix work under its own stage, then returns to the stage that sum_reflections has
  // set.
  void update_matrix() {
    if (time_profile_ != nullptr) time_profile_->switch_to(Stage::sum_matrices);
    sums_.update_matrix();
    if (time_profile_ != nullptr) time_profile_->switch_to(Stage::structure_factors);
  }

  RunValues residual_{};
  RunValues calculated_{};
  ScattererDerivatives derivatives_{};

  const PassInput& input_;
  NormalSums& sums_;
  TimeProfile* time_profile_;
  AgreementSums pass_sums_;
  ReflectionRun run_;
  // Entry i belongs to group i of the current run.
  std::vector<Intensity> intensities_;
  std::vector<RunValues> buffers_;
};

}  // namespace

NormalEquations& LeastSquaresPass::sum_reflections(Job& job, const Model& model,
                                                   const ParameterList& parameters,
                                                   std::span<const ConstraintTerms> terms, double stir_d) {
  job.time_profile.switch_to(Stage::structure_factors);
  const std::vector<AtomIndex> atoms = scattering_atoms(model);
  const PassInput input{model,
                        parameters,
                        data_,
                        IntensityModel(model, settings_.weights, data_),
                        scattering_model(model, atoms),
                        plan_rows(atoms, terms, parameters.size()),
                        stir_d};
  const std::size_t slot_count = slots_for(job, data_);
  make_room(slot_count, parameters.size());

  std::vector<AgreementSums> slot_sums(slot_count);
#pragma omp parallel for schedule(static, 1) num_threads(slot_count)
  // Blocks are bound to slots, not to threads, and the slot sums are added in slot order below.
  // The result therefore does not depend on which thread finishes first.
  for (std::size_t slot = 0; slot < slot_count; ++slot) {
    slot_sums[slot] =
        SlotWork(input, slots_[slot], slot == 0 ? &job.time_profile : nullptr).add_blocks(slot, slot_count);
  }

  equations_.pass_sums = {};
  for (const AgreementSums& sums : slot_sums) equations_.pass_sums += sums;
  add_slots();
  return equations_;
}

void LeastSquaresPass::make_room(std::size_t slot_count, std::size_t parameter_count) {
  // The slots are kept while the parameter count is unchanged. The slot count is not compared, so
  // it must stay the same between such calls.
  if (equations_.parameter_sums.size() == parameter_count) return;
  const bool full_matrix = settings_.least_squares.full_matrix();
  slots_.clear();
  for (std::size_t slot = 0; slot < slot_count; ++slot) slots_.emplace_back(parameter_count, full_matrix);
  equations_.parameter_sums.resize(parameter_count);
  equations_.normal_matrix = SymmetricMatrix<double>(full_matrix ? parameter_count : 0);
}

void LeastSquaresPass::add_slots() {
  // The equations are kept between passes, so the old sums must go before the slots are added.
  std::ranges::fill(equations_.parameter_sums, ParameterSums());
  std::vector<const SymmetricMatrix<float>*> matrices;
  for (const NormalSums& slot : slots_) {
    for (std::size_t j = 0; j < equations_.parameter_sums.size(); ++j)
      equations_.parameter_sums[j] += slot.parameter_sums()[j];
    matrices.push_back(&slot.normal_matrix());
  }
  sum_matrices(matrices, equations_.normal_matrix);
}

}  // namespace korvan
