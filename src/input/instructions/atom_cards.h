#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "input/instruction_store.h"
#include "input/instructions/afix_state.h"
#include "input/instructions/atom_selections.h"
#include "input/instructions/card.h"
#include "model/card_copy.h"
#include "model/model.h"
#include "model/settings.h"

namespace korvan {

/// The atom lines, and the instructions from which the atoms after them inherit something.
class AtomCards {
 public:
  AtomCards(const Settings& settings, Model& model, InstructionStore& store, CardCopyStream& copies)
      : settings_(settings), model_(model), store_(store), copies_(copies) {}

  /// Tells whether the card was one of these.
  bool read(const Card& card);

  void read_fragment_atom(const Card& card) { fragments_.read_atom(card); }

  /// Refuses an atom list that ends within an AFIX group.
  void finish() const;

  int residue_number() const { return inherited_.residue_number; }
  const Fragments& fragments() const { return fragments_; }
  const AtomSelections& selections() const { return selections_; }

 private:
  struct Move {
    Eigen::Vector3d shift = Eigen::Vector3d::Zero();
    double sign = 1;

    /// The number that stands for the moved coordinate.
    double applied_to(double written, Eigen::Index axis) const;

    /// The coordinate itself, moved, without the code that fixes it.
    double moved_coordinate(double written, Eigen::Index axis) const;
  };

  void read_move(const Card& card);
  void read_part(const Card& card);
  void read_resi(const Card& card);
  void read_mole(const Card& card);
  void read_anis(const Card& card);
  void read_conn(const Card& card);
  void read_hfix(const Card& card);
  bool read_omit(const Card& card);

  void read_atom(const Card& card);
  std::size_t scattering_type_of(const Card& card) const;
  void set_codes(const Card& card, AtomRecord& atom) const;
  /// Stops the run where MOVE has carried a coordinate of the atom at `index` into another kind of code.
  void check_moved_places(const Card& card, AtomIndex index) const;
  double default_u_iso() const;

  /// Adds the atom to the table as the cards that name it want it, with the hydrogen atoms that they ask for.
  void add_selected(AtomRecord atom);
  void add_hydrogen_atoms(const std::vector<AtomRecord>& group);

  const Settings& settings_;
  Model& model_;
  InstructionStore& store_;
  CardCopyStream& copies_;

  AtomRecord inherited_;  ///< the residue, PART, MOLE, SPEC and CONN in force
  std::optional<double> part_sof_;
  Move move_;
  int anis_count_ = 0;  ///< how many more atoms other than hydrogen are to become anisotropic
  AfixState afix_;
  Fragments fragments_;
  AtomSelections selections_;
  std::unordered_map<int, NameWord> residue_classes_;  ///< of the residues that have atoms
};

}  // namespace korvan
