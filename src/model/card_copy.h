#pragma once

#include <optional>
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

  /// A PART that gives the atoms below it a sof, which they take from it again when the file is read.
  struct PartSof {
    double sof = 0;
    std::string without_sof;             ///< the card for when an atom below it has a sof of its own
    std::size_t continuation_lines = 0;  ///< the text cards after this one that belong to it
  };

  Kind kind = Kind::text;
  std::string text;  ///< empty for atom and afix cards
  bool is_part = false;
  std::optional<PartSof> part_sof;
};

/// The cards of the results file in order, up to and including HKLF (or the END that stands for it). An HKLF
/// with a negative code is not among them, since its reflections are not copied.
using CardCopyStream = std::vector<CardRecord>;

}  // namespace korvan
