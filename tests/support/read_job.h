#pragma once

// Runs the instruction reader on text in memory.

#include <string>
#include <string_view>

#include "input/instructions.h"

namespace korvan::testing {

/// What the reader makes of a text, and what it prints.
struct ReadJob : Instructions {
  explicit ReadJob(const std::string& text);

  /// The first atom of this name. Throws when there is none.
  const AtomRecord& atom(std::string_view name) const;

  /// What `describe` says of each atom, with blanks between. Empty descriptions are left out.
  std::string each_atom(const auto& describe) const {
    std::string text;
    for (const AtomRecord& record : model.atoms) {
      const std::string description = describe(record);
      text += text.empty() || description.empty() ? description : ' ' + description;
    }
    return text;
  }

  /// The names of the atoms for which `flag` is set.
  std::string atoms_with(bool AtomRecord::*flag) const;

  std::string atom_names() const;
  std::string afix_codes() const;

  Job job;
};

/// `cards` after the lines CELL to UNIT of a cubic cell of 10 Å in P-1, with the elements C, H, N and O.
std::string after_unit(std::string_view cards);

/// An atom line for each of the names, whose first letter is the element. No three lie on a line.
std::string atom_lines(std::string_view names);

/// The message with which the reader stops at this text; empty if it does not.
std::string reader_refusal(const std::string& text);

}  // namespace korvan::testing
