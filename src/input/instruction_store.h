#pragma once

// The instructions that cannot take effect while they are read, because what they name may come later.

#include <map>
#include <vector>

#include "input/keyword.h"
#include "model/atom.h"
#include "model/miller.h"
#include "model/restraint_list.h"
#include "run/name_word.h"

namespace korvan {

/// A name on a card: an atom, "$" and an element, "<", ">" or "LAST".
struct CardName {
  NameWord name;
  NameWord suffix;  ///< what follows "_": a residue number, "*", "+", "-" or "$n"; blank without one
};

/// An instruction that names atoms. CHIV is stored once for each of its names.
struct InstructionRecord {
  Keyword keyword = Keyword::rem;
  std::vector<double> numbers;  ///< with all defaults filled in; the sigma of DANG is as it was given
  NameWord command_qualifier;   ///< what follows the keyword's "_", or else the residue number in force
  std::vector<CardName> names;
  NameWord label;           ///< of RTAB, which is not among its names
  AtomIndex next_atom = 0;  ///< the atom that was read next, where SAME begins
};

struct ResidueAlias {
  int residue_number = 0;
  int alias = 0;
};

struct InstructionStore {
  std::vector<InstructionRecord> records;  ///< in the order read; HTAB with two atoms is one record
  std::map<int, SymmetryOperator> eqiv_table;
  std::vector<ResidueAlias> residue_aliases;
  std::vector<SumRestraint> sump;
  std::vector<double> basf;  ///< the numbers of all BASF cards
  std::vector<Miller> omitted_reflections;
};

}  // namespace korvan
