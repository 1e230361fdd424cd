#include "refine/reports/results_file.h"

#include <algorithm>
#include <span>

#include "run/columns.h"
#include "run/text_file.h"

namespace korvan {
namespace {

void write_weights(TextFile& file, const WeightingScheme& weights) {
  std::vector<double> numbers = {weights.a, weights.b, weights.c, weights.d, weights.e, weights.f};
  if (std::abs(weights.f - 1.0 / 3) < 1e-4) {
    numbers.pop_back();
    while (numbers.size() > 1 && std::abs(numbers.back()) <= 1e-6) numbers.pop_back();
  }
  file.line("WGHT{}", F<12, 6>(numbers));
}

void write_seven_a_line(TextFile& file, std::string_view keyword, std::span<const double> values,
                        int first_width) {
  constexpr std::size_t per_line = 7;
  for (std::size_t first = 0; first < values.size(); first += per_line) {
    const std::span<const double> rest =
        values.subspan(first + 1, std::min(per_line, values.size() - first) - 1);
    file.line("{}{}{}", keyword, fixed_field(values[first], first_width, 5), F<10, 5>(rest));
  }
}

void write_overall_parameters(TextFile& file, const Model& model, const WeightingScheme& weights) {
  write_weights(file, weights);
  if (model.exti) file.line("EXTI{}", F<12, 6>(*model.exti));
  if (model.swat) file.line("SWAT{}{}", F<12, 6>(model.swat->g), F<10, 4>(model.swat->u));
  write_seven_a_line(file, "BASF", model.basf_values(), 10);
  std::vector<double> free_variables = model.free_variables;
  free_variables.front() = std::sqrt(model.osf_squared);
  write_seven_a_line(file, "FVAR", free_variables, 14);
}

void write_atom(TextFile& file, const Model& model, const ParameterList& parameters, AtomIndex index) {
  const AtomRecord& atom = model.atoms[index];
  std::array<double, quantity::count> numbers{};
  for (std::size_t q = 0; q < atom.quantity_count(); ++q) {
    const AtomRecord& owner = model.atoms[parameters.atoms[index].partner_for(q).value_or(index)];
    numbers[q] = written_form(owner.codes[q], owner.current_values[q]);
  }
  const std::span<const double> values = numbers;
  const std::string isotropic =
      fmt::format("{}{}{}{}{}", atom.name.field(), I<3>(atom.scattering_type + 1), F<12, 6>(values.first(3)),
                  F<12, 5>(values[quantity::sof]), F<11, 5>(values[quantity::u11]));
  if (atom.anisotropic) {
    file.line("{}{} =\n     {}", isotropic, F<11, 5>(values[quantity::u22]),
              F<11, 5>(values.subspan(quantity::u33)));
  } else {
    file.line("{}", isotropic);
  }
}

/// The AFIX card that stands before atom `next`, unless neither that atom nor the one before it needs one.
void write_afix(TextFile& file, const Model& model, AtomIndex next) {
  const AfixCode before = next > 0 ? model.atoms[next - 1].afix_code : AfixCode();
  const AfixCode afix = next < model.atoms.size() ? model.atoms[next].afix_code : AfixCode();
  if (before.n == AfixMotion::free && afix.n == AfixMotion::free) return;
  file.line("AFIX{}{}", I<4>(afix.mn()), afix.has_distance() ? F<8, 4>(afix.distance) : "");
}

}  // namespace

std::string results_file_text(const CardCopyStream& cards, const Model& model, const WeightingScheme& weights,
                              const ParameterList& parameters) {
  using Kind = CardRecord::Kind;
  TextFile file;
  bool overall_parameters_due = true;
  bool afix_written = false;
  AtomIndex next_atom = 0;
  for (const CardRecord& card : cards) {
    if (card.kind != Kind::text && std::exchange(overall_parameters_due, false))
      write_overall_parameters(file, model, weights);
    if (card.kind == Kind::atom) {
      write_atom(file, model, parameters, next_atom++);
      afix_written = false;
    } else if (card.kind != Kind::afix) {
      file.trimmed_line(card.text);
    } else if (!std::exchange(afix_written, true)) {
      write_afix(file, model, next_atom);
    }
  }
  return file.text();
}

}  // namespace korvan
