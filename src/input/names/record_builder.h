#pragma once

#include "input/instruction_store.h"
#include "input/names/name_lookup.h"
#include "input/names/namesakes.h"
#include "input/names/resolved_records.h"

namespace korvan {

/// Gives the numbers of one instruction their meaning, and makes its records.
class RecordBuilder {
 public:
  RecordBuilder(const InstructionRecord& instruction, ResolvedRecords& resolved);

  /// Applies the instruction to the atoms of one residue or PART.
  void add(const AtomList& atoms);

  /// The same for a SAME, whose `atoms` go into the places that are not gaps in `matches`.
  void add_same(AtomIndex start_atom, const Matches& matches, const AtomList& atoms);

 private:
  double number(std::size_t position) const;
  void add_pair(const AtomPair& pair);
  void add_atom_set(std::vector<AtomIndex> atoms);

  const InstructionRecord& instruction_;
  ResolvedRecords& resolved_;
};

}  // namespace korvan
