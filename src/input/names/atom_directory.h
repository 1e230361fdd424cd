#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/atom.h"

namespace korvan {

/// The stretch of the atom table from the first to the last atom of a residue. Other residues may lie within.
struct ResidueSpan {
  int number = 0;
  NameWord residue_class;
  AtomIndex begin = 0;
  AtomIndex end = 0;
};

/// Finds atoms by name and residues by number.
class AtomDirectory {
 public:
  explicit AtomDirectory(std::span<const AtomRecord> atoms);

  /// The first atom of this name in the residue.
  std::optional<AtomIndex> find(NameWord name, int residue_number) const;

  /// Empty for a residue without atoms.
  ResidueSpan residue(int number) const;

  /// In the order of their first atoms.
  const std::vector<ResidueSpan>& residues() const { return residues_; }

 private:
  std::unordered_map<std::uint64_t, AtomIndex> first_atoms_;
  std::unordered_map<int, std::size_t> residue_places_;
  std::vector<ResidueSpan> residues_;
};

}  // namespace korvan
