#pragma once

// The texts by which the listing and the CIF name atoms, operators and measured values.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/model.h"

namespace korvan {

/// C1, Cl1_12, C1_12b, C1_$3: the name with its residue, the code of a copy and the letter of its PART.
std::string atom_label(const Model& model, AtomRef ref);

/// `text` and the labels of the atoms, each after a blank. Once it is longer than `length`, " etc." stands
/// for the rest.
std::string with_labels(std::string text, const Model& model, std::span<const AtomRef> atoms,
                        std::size_t length);

/// The labels by which the CIF names atoms: the label of the atom, or of a copy's source, without the letter
/// of its PART, save where two atoms would then share one. A label is the key of the atom-site loop, so
/// those atoms are told apart by their PART, and namesakes in one PART by their order: O3_a, O3_b, O3_m1,
/// O3_p27, H1.2. Namesakes share the name as read and the residue, and no two labels differ in case alone.
class CifLabels {
 public:
  explicit CifLabels(const Model& model);

  const std::string& operator()(AtomRef ref) const { return labels_[model_.source_index(ref)]; }

 private:
  const Model& model_;
  std::vector<std::string> labels_;  ///< by atom
};

/// The name as it was read, and "_" and the residue number when there is one. The peak lists use it.
std::string plain_label(NameWord name, int residue_number);

/// "." for an atom; for a copy n or n_klm, or "?" when no operation of the space group makes it.
std::string cif_symmetry_code(const Model& model, AtomRef ref);

/// Such as "-x, y+1/2, -z".
std::string operator_text(const SymmetryOperator& op);

/// Such as 1.235(3). Without an esd the value gets |decimals| decimals. With one, decimals are added until
/// the esd shows as 2 to 19: up to two beyond a positive `decimals`, or from none to 2 + |decimals|. An esd
/// of more than nine digits shows as nine asterisks.
std::string value_esd_text(double value, std::optional<double> esd, int decimals);

}  // namespace korvan
