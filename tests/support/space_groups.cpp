/*
 * Writes instruction files for a table of space groups, from a few generators each. operator_of
 * parses a generator, generated_operators multiplies them until nothing new appears, and
 * instructions_in prints the result as SYMM lines. Centring and inversion are left to the LATT
 * number.
 */
#include "support/space_groups.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "model/labels.h"

namespace korvan::testing {
namespace {

/// Reads such as "-Y,X-Y,Z+1/3".
SymmetryOperator operator_of(std::string_view text) {
  SymmetryOperator op = {Matrix3::Zero()};
  int row = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',') ++row;
    // Numerator and denominator are one digit each, and the fraction is taken as positive.
    if (text[i] == '/') op.translation[row] = 1.0 * (text[i - 1] - '0') / (text[i + 1] - '0');
    // X, Y and Z are columns 0, 1 and 2. "-Y,X-Y,Z+1/3" gives the rows (0 -1 0), (1 -1 0) and (0 0
    // 1).
    if (text[i] >= 'X') op.rotation(row, text[i] - 'X') = i > 0 && text[i - 1] == '-' ? -1 : 1;
  }
  return op;
}

/// All products of the generators that differ by more than centring and inversion.
std::vector<SymmetryOperator> generated_operators(const SampleGroup& group) {
  // Starts with the identity and grows while the loop runs over it, so products are multiplied in
  // turn. Indices are used because push_back may move the elements.
  std::vector<SymmetryOperator> operators(1);
  for (std::size_t i = 0; i < operators.size(); ++i) {
    for (const std::string_view text : group.generators) {
      const SymmetryOperator generator = operator_of(text);
      const Matrix3 rotation = generator.rotation * operators[i].rotation;
      // Rotations alone decide, since centring adds only translations; a positive LATT supplies
      // the inverted ones. P21/c thus ends with two operators and P212121 with four.
      const bool known = std::ranges::any_of(operators, [&](const SymmetryOperator& op) {
        return op.rotation == rotation || (group.latt > 0 && op.rotation == -rotation);
      });
      if (!known)
        operators.push_back({rotation, nearest_lattice_difference(generator(operators[i].translation))});
    }
  }
  return operators;
}

}  // namespace

std::span<const SampleGroup> sample_groups() {
  constexpr std::string_view hexagonal = "13 13 9 90 90 120";
  // Static, because the returned span points into it.
  static const SampleGroup groups[] = {
      {"P1", "10 10 10 90 90 90", -1, {}},
      {"P-1", "7 8 9 83 101 112", 1, {}},
      {"P21/c", "7 9 11 90 104 90", 1, {"-X,Y+1/2,-Z+1/2"}},
      {"C2", "14 7 9 90 115 90", -7, {"-X,Y,-Z"}},
      {"P212121", "7.5 9.5 10 90 90 90", -1, {"-X+1/2,-Y,Z+1/2", "X+1/2,-Y+1/2,-Z"}},
      {"Fdd2", "17 19 8 90 90 90", -4, {"-X,-Y,Z", "X+1/4,-Y+1/4,Z+1/4"}},
      {"P41212", "9 9 17 90 90 90", -1, {"-Y+1/2,X+1/2,Z+1/4", "Y,X,-Z"}},
      {"I41/a", "15 15 10 90 90 90", 2, {"-Y+3/4,X+1/4,Z+1/4"}},
      {"P31", hexagonal, -1, {"-Y,X-Y,Z+1/3"}},
      {"P321", hexagonal, -1, {"-Y,X-Y,Z", "Y,X,-Z"}},
      {"R3", "16 16 9 90 90 120", -3, {"-Y,X-Y,Z"}},
      {"P63/mmc", "17 17 12 90 90 120", 1, {"X-Y,X,Z+1/2", "Y,X,-Z"}},
      {"P213", "12 12 12 90 90 90", -1, {"-X+1/2,-Y,Z+1/2", "Z,X,Y"}},
      {"Ia-3", "20 20 20 90 90 90", 2, {"-X+1/2,-Y,Z+1/2", "Z,X,Y"}},
  };
  return groups;
}

std::string instructions_in(std::string_view group_name, std::string_view cards) {
  const auto group = std::ranges::find(sample_groups(), group_name, &SampleGroup::name);
  if (group == sample_groups().end()) throw std::runtime_error(fmt::format("no sample group {}", group_name));

  const std::vector<SymmetryOperator> operators = generated_operators(*group);
  std::string symm_cards;
  // The first operator is the identity, which gets no SYMM line.
  for (const SymmetryOperator& op : std::span(operators).subspan(1)) {
    symm_cards += fmt::format("SYMM {}\n", operator_text(op));
  }
  // HKLF follows `cards` directly, so these must end with a line end unless they are empty.
  return fmt::format(
      "TITL {}\nCELL 0.71073 {}\nZERR 1 0 0 0 0 0 0\nLATT {}\n{}SFAC C H N O\nUNIT 20 8 8 8\n{}HKLF 4\n",
      group->name, group->cell, group->latt, symm_cards, cards);
}

}  // namespace korvan::testing
