#include "refine/reports/results_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "model/labels.h"
#include "refine/agreement.h"
#include "run/columns.h"
#include "run/text_file.h"

namespace korvan {
namespace {

/// A number in its F field. One that would run into the number before it gives up decimals instead.
std::optional<std::string> fitted_field(double value, int width, int decimals) {
  for (; decimals >= 0; --decimals) {
    std::string field = fixed_field(value, width, decimals);
    if (field.starts_with(' ') || field.starts_with('-')) return field;
  }
  return std::nullopt;
}

std::string card_field(double value, int width, int decimals) {
  if (std::optional<std::string> field = fitted_field(value, width, decimals)) return *field;
  throw refinement_unstable();
}

template <int width, int decimals>
std::string card_fields(std::span<const double> values) {
  std::string fields;
  for (const double value : values) fields += card_field(value, width, decimals);
  return fields;
}

/// The same for a number of an overall card, which is named as `keyword` and its place there when it has
/// no room.
std::string overall_field(double value, int width, int decimals, std::string_view keyword,
                          std::size_t place = 0) {
  if (std::optional<std::string> field = fitted_field(value, width, decimals)) return *field;
  throw UnwritableValue(place == 0 ? std::string(keyword) : fmt::format("{} {}", keyword, place), value);
}

template <int width, int decimals>
std::string overall_fields(std::span<const double> values, std::string_view keyword,
                           std::size_t first_place) {
  std::string fields;
  for (std::size_t i = 0; i < values.size(); ++i)
    fields += overall_field(values[i], width, decimals, keyword, first_place + i);
  return fields;
}

void write_weights(TextFile& file, const WeightingScheme& weights) {
  std::vector<double> numbers = {weights.a, weights.b, weights.c, weights.d, weights.e, weights.f};
  if (std::abs(weights.f - 1.0 / 3) < 1e-4) {
    numbers.pop_back();
    while (numbers.size() > 1 && std::abs(numbers.back()) <= 1e-6) numbers.pop_back();
  }
  file.line("WGHT{}", overall_fields<12, 6>(numbers, "WGHT", 1));
}

void write_seven_a_line(TextFile& file, std::string_view keyword, std::span<const double> values,
                        int first_width) {
  constexpr std::size_t per_line = 7;
  for (std::size_t first = 0; first < values.size(); first += per_line) {
    const std::span<const double> rest =
        values.subspan(first + 1, std::min(per_line, values.size() - first) - 1);
    file.line("{}{}{}", keyword, overall_field(values[first], first_width, 5, keyword, first + 1),
              overall_fields<10, 5>(rest, keyword, first + 2));
  }
}

/// The overall scale as FVAR gives it. 1.00000 would read as no scale given, so a scale that is known and
/// rounds to it is written as the nearest number on its side that reads as a scale: 0.99999 or 1.00001.
double written_scale(const Model& model) {
  const double scale = std::max(std::sqrt(model.osf_squared), 1e-5);  // 0 would be refused
  if (model.scale_unknown || fmt::format("{:.5f}", scale) != "1.00000") return scale;
  return scale < 1 ? 0.99999 : 1.00001;
}

void write_overall_parameters(TextFile& file, const Model& model, const WeightingScheme& weights) {
  write_weights(file, weights);
  if (model.exti) file.line("EXTI{}", overall_field(*model.exti, 12, 6, "EXTI"));
  if (model.swat) {
    file.line("SWAT{}{}", overall_field(model.swat->g, 12, 6, "SWAT", 1),
              overall_field(model.swat->u, 10, 4, "SWAT", 2));
  }
  write_seven_a_line(file, "BASF", model.basf_values(), 10);
  std::vector<double> free_variables = model.free_variables;
  free_variables.front() = written_scale(model);
  write_seven_a_line(file, "FVAR", free_variables, 14);
}

/// "X OF ATOM C1", as a message names quantity `q` of an atom.
std::string quantity_of_atom(const Model& model, AtomIndex index, std::size_t q) {
  constexpr std::array names = {"X", "Y", "Z", "SOF", "U11", "U22", "U33", "U23", "U13", "U12"};
  const bool isotropic_u = q == quantity::u11 && !model.atoms[index].anisotropic;
  return fmt::format("{} OF ATOM {}", isotropic_u ? "UISO" : names[q], atom_label(model, index));
}

/// The numbers of an atom line.
std::array<double, quantity::count> atom_numbers(const Model& model, const ParameterList& parameters,
                                                 AtomIndex index) {
  const AtomRecord& atom = model.atoms[index];
  std::array<double, quantity::count> numbers{};
  for (std::size_t q = 0; q < atom.quantity_count(); ++q) {
    const AtomRecord& owner = model.atoms[parameters.atoms[index].partner_for(q).value_or(index)];
    numbers[q] = written_form(owner.codes[q], owner.current_values[q]);
    const bool plain = std::holds_alternative<Refined>(owner.codes[q]) ||
                       std::holds_alternative<SpecialPositionCode>(owner.codes[q]);
    const bool uiso = q == quantity::u11 && !atom.anisotropic;
    if (plain) {
      // From 5 on it would be read as a code, and a Uiso from -0.5 down as riding. Such a place is the
      // program's own, given to a hydrogen atom on a parent some cells away or to an atom moved onto a
      // special position, and is named; so is a Uiso that the cycles have driven there.
      if (std::abs(numbers[q]) >= 5 || (uiso && numbers[q] <= -0.5))
        throw UnwritableValue(quantity_of_atom(model, index, q), numbers[q]);
      if (uiso) numbers[q] = std::max(numbers[q], -0.5 + 1e-5);
    }
    // Nor may its last decimal round it across the edge of its code: it is written as the nearest number
    // within. A riding U reads as riding from -5 to -0.5, its edges included.
    if (!std::holds_alternative<RidingU>(owner.codes[q])) numbers[q] = within_its_code(numbers[q], q);
  }
  return numbers;
}

std::string sof_field(double sof) { return card_field(sof, 12, 5); }

void write_atom(TextFile& file, const Model& model, const ParameterList& parameters, AtomIndex index) {
  const AtomRecord& atom = model.atoms[index];
  const std::array<double, quantity::count> numbers = atom_numbers(model, parameters, index);
  const std::span<const double> values = numbers;
  const std::string isotropic = fmt::format(
      "{}{}{}{}{}", atom.name.field(), I<3>(atom.scattering_type + 1), card_fields<12, 6>(values.first(3)),
      sof_field(values[quantity::sof]), card_field(values[quantity::u11], 11, 5));
  if (atom.anisotropic) {
    file.line("{}{} =\n     {}", isotropic, card_field(values[quantity::u22], 11, 5),
              card_fields<11, 5>(values.subspan(quantity::u33)));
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

/// Whether every atom between the PART card `part` and the next PART card has the sof that the PART gives.
/// `next_atom` is the first of them.
bool atoms_take_part_sof(std::span<const CardRecord> cards, std::size_t part, const Model& model,
                         const ParameterList& parameters, AtomIndex next_atom) {
  const std::string sof = sof_field(cards[part].part_sof->sof);
  for (std::size_t i = part + 1; i < cards.size() && !cards[i].is_part; ++i) {
    if (cards[i].kind != CardRecord::Kind::atom) continue;
    if (sof_field(atom_numbers(model, parameters, next_atom++)[quantity::sof]) != sof) return false;
  }
  return true;
}

}  // namespace

std::string results_file_text(const CardCopyStream& cards, const Model& model, const WeightingScheme& weights,
                              const ParameterList& parameters) {
  using Kind = CardRecord::Kind;
  TextFile file;
  bool overall_parameters_due = true;
  bool afix_written = false;
  AtomIndex next_atom = 0;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const CardRecord& card = cards[i];
    if (card.kind != Kind::text && std::exchange(overall_parameters_due, false))
      write_overall_parameters(file, model, weights);
    if (card.part_sof && !atoms_take_part_sof(cards, i, model, parameters, next_atom)) {
      // The atoms below keep the sofs that they carry, which the PART's would replace when read.
      file.trimmed_line(card.part_sof->without_sof);
      i += card.part_sof->continuation_lines;
    } else if (card.kind == Kind::atom) {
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
