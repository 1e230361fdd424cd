#pragma once

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/instruction_store.h"
#include "input/names/atom_directory.h"
#include "input/names/unmatched_names.h"
#include "model/model.h"
#include "model/word_count.h"

namespace korvan {

/// The atoms that the names of an instruction stand for, with a gap for each name that has none.
using Matches = std::vector<std::optional<AtomRef>>;

/// Turns names into atoms. A name with "$n" adds its copy to the equivalent atoms of the model.
class NameLookup {
 public:
  NameLookup(const InstructionStore& store, Model& model);

  /// The residues to which an instruction applies. One that is given by number spans the whole table.
  std::vector<ResidueSpan> residues_of(NameWord command_qualifier) const;

  Matches match(const InstructionRecord& record, const ResidueSpan& residue);

  /// Where the atoms begin with which a SAME compares its own.
  AtomIndex same_start_atom(const InstructionRecord& record) const;

  const UnmatchedNames& unmatched() const { return unmatched_; }

 private:
  /// One instruction being matched in one residue.
  struct Search {
    const InstructionRecord& record;
    const ResidueSpan& residue;
    Matches matches;
  };

  std::optional<int> residue_number(const Search& search, NameWord suffix) const;
  void match_name(Search& search, const CardName& name);
  void match_element(Search& search, const CardName& name);
  void match_range(Search& search, std::size_t operator_position);
  void add_match(Search& search, AtomIndex atom, NameWord suffix);
  AtomRef symmetry_copy(AtomIndex atom, NameWord code_text);
  void require_eqiv(NameWord code_text) const;

  const InstructionStore& store_;
  Model& model_;
  AtomDirectory directory_;
  std::unordered_map<int, int> aliased_residues_;
  std::map<std::pair<AtomIndex, int>, AtomRef> copies_;  ///< by source and symmetry code
  words::Tally model_words_;
  UnmatchedNames unmatched_;
};

}  // namespace korvan
