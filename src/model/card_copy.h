#pragma once

#include <string>
#include <vector>

namespace korvan {

/// One line of the instruction file, kept for the results file.
struct CardRecord {
  enum class Kind {
    text,        ///< written as it stands
    atom,        ///< stands for the next atom of the table
    afix,        ///< written anew from the next atom's AFIX code
    atom_group,  ///< MOLE, RESI or PART: written as it stands, but only after the overall parameters
  };

  Kind kind = Kind::text;
  std::string text;  ///< empty for atom and afix cards
};

/// The cards of the results file in order, up to and including HKLF (or the END that stands for it). An HKLF
/// with a negative code is not among them, since its reflections are not copied.
using CardCopyStream = std::vector<CardRecord>;

}  // namespace korvan
