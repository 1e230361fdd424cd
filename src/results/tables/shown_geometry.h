#pragma once

// What the listing and the CIF have in common when they show geometry.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "model/geometry_tables.h"
#include "model/model.h"

namespace korvan {

/// `geometry` with its esds cut to what their columns hold, and without those that say nothing: tiny ones,
/// and those that involve a riding hydrogen atom. Planes and unsuitable hydrogen bonds are left as they are.
GeometryTables shown_geometry(const Model& model, GeometryTables geometry);

/// Whether the atoms that HTAB names are placed as in a hydrogen bond.
bool is_suitable(const HtabRecord& bond);

/// D-H, H...A, D...A and the angle.
std::array<std::string, 4> hydrogen_bond_texts(const HtabRecord& bond);

std::string value_esd_text(const GeometryPair& quantity, int decimals);

/// The four atoms of one of the torsion angles.
inline std::span<const AtomRef> torsion_atoms(const ConfRecord& record, std::size_t torsion) {
  return std::span(record.atoms).subspan(torsion, 4);
}

template <typename TextOf>
std::string joined_texts(std::span<const AtomRef> atoms, std::string_view separator, TextOf text_of) {
  std::string text;
  for (const AtomRef& atom : atoms) {
    if (&atom != atoms.data()) text += separator;
    text += text_of(atom);
  }
  return text;
}

}  // namespace korvan
