/*
 * Turns the constraint terms of the atoms into steps, then walks these in atom order to hand out
 * row buffers. The first walk counts the steps that each parameter will get; the second counts
 * them down again, which tells where a row ends, so that its buffer can go to the next row that
 * begins.
 */
#include "refine/pass/row_plan.h"

#include <optional>

namespace korvan {
namespace {

std::vector<RowPlan::Step> steps_of(const ConstraintTerms& terms) {
  std::vector<RowPlan::Step> steps;
  steps.reserve(quantity::count);
  for (const CoordinateTerm& term : terms.coordinates) {
    for (const std::size_t axis : {quantity::x, quantity::y, quantity::z}) {
      const auto coefficient = static_cast<float>(term.motion[static_cast<Eigen::Index>(axis)]);
      if (coefficient != 0) steps.push_back({axis, coefficient, term.parameter});
    }
  }
  for (std::size_t q = quantity::sof; q < quantity::count; ++q) {
    if (const std::optional<Term>& term = terms.scalars[q]) {
      steps.push_back({q, static_cast<float>(term->coefficient), term->parameter});
    }
  }
  return steps;
}

}  // namespace

RowPlan plan_rows(std::span<const AtomIndex> atoms, std::span<const ConstraintTerms> terms,
                  std::size_t parameter_count) {
  RowPlan plan;
  std::vector<std::size_t> steps_to_come(parameter_count);
  for (const AtomIndex atom : atoms) {
    for (const RowPlan::Step& step : plan.steps.emplace_back(steps_of(terms[atom])))
      ++steps_to_come[step.parameter];
  }

  std::vector<std::optional<std::size_t>> buffers(parameter_count);
  std::vector<std::size_t> free_buffers;
  for (std::vector<RowPlan::Step>& steps : plan.steps) {
    for (RowPlan::Step& step : steps) {
      std::optional<std::size_t>& buffer = buffers[step.parameter];
      step.begins_row = !buffer;
      if (step.begins_row) {
        if (free_buffers.empty()) free_buffers.push_back(plan.buffer_count++);
        buffer = free_buffers.back();
        free_buffers.pop_back();
      }
      step.buffer = *buffer;
      // If atom 0 has steps for parameters 0 and 1 and atom 1 has one for parameter 0, then
      // parameter 0 keeps buffer 0 until atom 1, while parameter 1 takes buffer 1 and frees it at
      // once.
      step.ends_row = --steps_to_come[step.parameter] == 0;
      if (step.ends_row) free_buffers.push_back(step.buffer);
    }
  }
  return plan;
}

}  // namespace korvan
