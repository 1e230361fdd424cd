#pragma once

#include <cstddef>
#include <vector>

#include "input/instruction_store.h"
#include "input/instructions/card.h"
#include "input/instructions/operator_parser.h"
#include "model/settings.h"

namespace korvan {

/// The standard uncertainties that DEFS gives to the restraints after it.
struct DefaultSigmas {
  double distance = 0.02;
  double volume = 0.1;
  double rigid_bond = 0.01;
  double similar_u = 0.04;
};

/// Restraints, constraints, geometry tables and lists of numbers: they are checked, given their defaults and
/// kept until all atoms are known.
class StoredCards {
 public:
  StoredCards(Settings& settings, InstructionStore& store) : settings_(settings), store_(store) {}

  /// `next_atom` is the place in the atom table that the next atom line will take.
  void read(const Card& card, AtomIndex next_atom);

  /// The numbers of all FVAR cards.
  const std::vector<double>& fvar_numbers() const { return fvar_numbers_; }
  const std::vector<Equivalence>& equivalences() const { return equivalences_; }

 private:
  void read_defs(const Card& card);
  void read_bump(const Card& card);
  void read_basf(const Card& card);
  void read_sump(const Card& card);
  void read_omitted_reflection(const Card& card);
  void read_named_atoms(const Card& card, AtomIndex next_atom);
  void store_for_each_name(const InstructionRecord& record);

  Settings& settings_;
  InstructionStore& store_;
  DefaultSigmas defs_;
  std::vector<double> fvar_numbers_;
  std::vector<Equivalence> equivalences_;
};

}  // namespace korvan
