#pragma once

// Made-up peptide crystals of any size, with true bond geometry and no atoms in each other's way.

#include <cstddef>
#include <string>
#include <vector>

#include "model/model.h"

namespace korvan::testing {

struct PeptideAtom {
  std::string name;  ///< begins with its element
  int residue_number = 0;
  std::string residue_class;
  Fractional position;
};

/// Fills the cell of `crystal` with chains that repeat Ala-Ser-Ala-Gly, five atoms a residue on average and
/// no hydrogen. No contact is short enough for BUMP. The crystal must offer some 45 Å³ for each atom.
std::vector<PeptideAtom> grow_peptide(const Model& crystal, std::size_t residue_count);

/// Class-wide DFIX, DANG, FLAT and CHIV, which those chains meet exactly.
std::string peptide_restraints();

struct AtomCardStyle {
  bool residues = true;  ///< otherwise the atoms are simply numbered
  bool anisotropic = false;
  double shake = 0;  ///< every atom is moved this far, in Å, in a direction of its own
};

/// The atom lines for "SFAC C N O". The displacement parameters change gently through the cell, so that DELU
/// and SIMU are met.
std::string atom_cards(const UnitCell& cell, const std::vector<PeptideAtom>& atoms,
                       const AtomCardStyle& style);

}  // namespace korvan::testing
