/*
 * Takes instruction text through the input steps in memory, up to the restraints, and writes such
 * text for tests. The constructor runs the steps in a fixed order, each on the model that the
 * earlier ones left. The builders belong together: chain() places its atoms with atom_at(), whose
 * coordinates hold for the cell of in_large_cell(), and refusal_of() puts its cards into that same
 * cell.
 */
#include "support/connected_model.h"

#include <fmt/format.h>

#include <stdexcept>

#include "input/connectivity/connect_atoms.h"
#include "input/instructions.h"
#include "input/names/resolve_names.h"
#include "input/restraints/generate_restraints.h"
#include "model/labels.h"
#include "support/scratch_job.h"

namespace korvan::testing {

ConnectedModel::ConnectedModel(const std::string& instructions) {
  Instructions read = read_instructions(job, InputFile(instructions));
  settings = read.settings;
  model = std::move(read.model);
  const ResolvedRecords resolved = resolve_names(job, settings, read.store, model);
  connect_atoms(job, settings, resolved, model);
  restraints = generate_restraints(job, settings, model, resolved);
}

std::string ConnectedModel::label(AtomRef atom) const { return atom_label(model, atom); }

const AtomRecord& ConnectedModel::atom(std::string_view wanted_label) const {
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (label(i) == wanted_label) return model.atoms[i];
  }
  throw std::runtime_error(fmt::format("no atom {}", wanted_label));
}

std::string in_large_cell(std::string_view cards) {
  return fmt::format(
      "TITL test\nCELL 0.71073 100 100 100 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\nSFAC C H N O\nUNIT 9 9 9 "
      "9\n"
      "{}\nHKLF 4\n",
      cards);
}

std::string atom_at(std::string_view name, const Cartesian& position) {
  // The position of the element in CHNO, counted from 1, is its number on the SFAC card, so H
  // gives 2. In the cell of 100 Å, x = 1.2 Å becomes 0.1 + 0.012 = 0.112.
  return fmt::format("{} {} {:.6f}\n", name, std::string_view("CHNO").find(name.front()) + 1,
                     fmt::join(Eigen::Array3d(0.1 + position.array() / 100), " "));
}

std::string chain(std::string_view names, double row) {
  std::string lines;
  Cartesian position;
  int count = 0;
  for (const std::string& name : words_of(names)) {
    if (name.front() == 'H') {
      lines += atom_at(name, position + Cartesian(0, 0, 1));
    } else {
      // Hydrogen atoms do not advance the count, so the atoms on both sides of them stay bonded.
      // They use the position kept from the last other atom, and so no chain may begin with one.
      position = {1.2 * count, 5 * row + 0.8 * (count % 2), 0};
      lines += atom_at(name, position);
      ++count;
    }
  }
  return lines;
}

std::string refusal_of(std::string_view cards) {
  try {
    const ConnectedModel accepted(in_large_cell(cards));
  } catch (const FatalError& error) {
    return error.what();
  }
  return "";
}

}  // namespace korvan::testing
