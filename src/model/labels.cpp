#include "model/labels.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The atom's name, with its second letter in lower case when that is the second letter of its element.
std::string display_name(const Model& model, const AtomRecord& atom) {
  std::string name = atom.name.text();
  if (name.size() >= 2 && name[1] == model.type_of(atom).name[1]) name[1] = lower_case(name)[1];
  return name;
}

std::string residue_text(int residue_number) {
  return residue_number == 0 ? "" : std::to_string(residue_number);
}

std::string with_suffix(const std::string& name, const std::string& suffix) {
  return suffix.empty() ? name : name + '_' + suffix;
}

/// What tells apart atoms of one name in a CIF label: the listing's letter for PART 1 to 26, m and the number
/// for a negative PART (m1 for PART -1), p and the number above 26 (p27), nothing for PART 0.
std::string cif_part_tag(int part) {
  constexpr int lettered_parts = 26;
  if (part < 0) return fmt::format("m{}", -part);
  if (part > lettered_parts) return fmt::format("p{}", part);
  return part == 0 ? "" : std::string(1, static_cast<char>('a' + part - 1));
}

/// A translation as a signed fraction, to the nearest 48th below it.
std::string translation_text(double translation) {
  const int parts = truncated(translation * 48.1);
  if (parts == 0) return "";
  const int common = std::gcd(parts, 48);
  return common == 48 ? fmt::format("{:+}", parts / 48) : fmt::format("{:+}/{}", parts / common, 48 / common);
}

}  // namespace

std::string atom_label(const Model& model, AtomRef ref) {
  constexpr std::size_t longest_label = 13;
  const AtomRecord& atom = model.source(ref);
  const std::string name = display_name(model, atom);
  std::string suffix = residue_text(atom.residue_number);
  if (ref.is_copy()) suffix += fmt::format("${}", model.equivalent_atoms[ref.index()].symmetry_code);
  if (atom.part > 0 && name.size() + 1 + suffix.size() < longest_label) {
    suffix += static_cast<char>('a' + std::min(atom.part, 26) - 1);
  }
  return with_suffix(name, suffix);
}

std::string with_labels(std::string text, const Model& model, std::span<const AtomRef> atoms,
                        std::size_t length) {
  for (const AtomRef atom : atoms) {
    if (text.size() > length) return text + " etc.";
    text += ' ' + atom_label(model, atom);
  }
  return text;
}

CifLabels::CifLabels(const Model& model) : model_(model) {
  // Namesakes share the name as read and the residue: a chlorine and a carbon atom named CL1 are namesakes,
  // though their labels write the name Cl1 and CL1.
  std::unordered_map<std::string, int> uses;
  for (const AtomRecord& atom : model.atoms) ++uses[plain_label(atom.name, atom.residue_number)];
  labels_.reserve(model.atoms.size());
  for (const AtomRecord& atom : model.atoms) {
    const bool alone = uses[plain_label(atom.name, atom.residue_number)] == 1;
    labels_.push_back(with_suffix(display_name(model, atom), residue_text(atom.residue_number) +
                                                                 (alone ? "" : cif_part_tag(atom.part))));
  }
  // Readers compare labels without regard to case, and so does the check that none is taken twice. The
  // label that its name, residue and PART give is the first atom's of each; only then are the others of one
  // residue and PART, which hydrogen atoms may be, numbered in list order from the second on (H1, H1.2),
  // past every label taken, so that no atom's own label goes to another.
  std::unordered_set<std::string> taken;
  std::vector<AtomIndex> numbered;
  for (AtomIndex i = 0; i < labels_.size(); ++i) {
    if (!taken.insert(upper_case(labels_[i])).second) numbered.push_back(i);
  }
  std::unordered_map<std::string, int> last_ordinal;  // by label without ordinal, in upper case
  for (const AtomIndex i : numbered) {
    int& ordinal = last_ordinal.try_emplace(upper_case(labels_[i]), 1).first->second;
    do ++ordinal;
    while (taken.contains(upper_case(fmt::format("{}.{}", labels_[i], ordinal))));
    labels_[i] = fmt::format("{}.{}", labels_[i], ordinal);
    taken.insert(upper_case(labels_[i]));
  }
}

std::string plain_label(NameWord name, int residue_number) {
  return with_suffix(name.text(), residue_text(residue_number));
}

std::string cif_symmetry_code(const Model& model, AtomRef ref) {
  if (!ref.is_copy()) return ".";
  const SymmetryOperator& wanted = model.equivalent_atoms[ref.index()].op;
  int number = 0;
  for (const SymmetryOperator& op : model.symmetry.listed_operations()) {
    ++number;
    const Fractional shift = wanted.translation - op.translation;
    if ((wanted.rotation - op.rotation).lpNorm<Eigen::Infinity>() > 0.1 ||
        nearest_lattice_difference(shift).lpNorm<Eigen::Infinity>() > 0.01) {
      continue;
    }
    const Eigen::Vector3i digits = shift.unaryExpr(&rounded).array() + 5;
    if (digits.isConstant(5)) return std::to_string(number);
    if (digits.minCoeff() < 0 || digits.maxCoeff() > 9) break;
    return fmt::format("{}_{}{}{}", number, digits.x(), digits.y(), digits.z());
  }
  return "?";
}

std::string operator_text(const SymmetryOperator& op) {
  std::array<std::string, 3> rows;
  for (int row = 0; row < 3; ++row) {
    std::string& text = rows[row];
    for (int column = 0; column < 3; ++column) {
      const double coefficient = op.rotation(row, column);
      if (std::abs(coefficient) <= 1e-4) continue;
      text += coefficient < 0 ? "-" : text.empty() ? "" : "+";
      text += "xyz"[column];
    }
    text += translation_text(op.translation[row]);
  }
  return fmt::format("{}", fmt::join(rows, ", "));
}

std::string value_esd_text(double value, std::optional<double> esd, int decimals) {
  const auto digits = [value](int places) {
    std::string text = without_blanks(fixed_field(value, 20, places));
    if (text.ends_with('.')) text.pop_back();
    return text;
  };
  const double uncertainty = esd.value_or(0);
  if (!(uncertainty * std::pow(10, std::abs(decimals)) >= 0.001)) return digits(std::abs(decimals));

  int places = std::max(decimals, 0);
  double in_last_place = uncertainty * std::pow(10, places);
  for (; places < std::abs(decimals) + 2 && in_last_place <= 1.950001; ++places) in_last_place *= 10;
  // The esd has nine columns, and shows as asterisks where it needs more (the bound only keeps the
  // conversion defined).
  const auto esd_digits = static_cast<long long>(std::min(in_last_place + 0.5, 1e18));
  return fmt::format("{}({})", digits(places), without_blanks(I<9>(esd_digits)));
}

}  // namespace korvan
