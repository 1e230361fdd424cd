/*
 * Indexes the atom table in one pass, by name with residue number and by residue alone, so that
 * lookups need no search through the atoms.
 */
#include "input/names/atom_directory.h"

#include <bit>

namespace korvan {
namespace {

std::uint64_t key_of(NameWord name, int residue_number) {
  // The name fills the upper half and the residue number the lower, so two different pairs never
  // share a key.
  return std::uint64_t{std::bit_cast<std::uint32_t>(name)} << 32 | static_cast<std::uint32_t>(residue_number);
}

}  // namespace

AtomDirectory::AtomDirectory(std::span<const AtomRecord> atoms) {
  first_atoms_.reserve(atoms.size());
  for (AtomIndex i = 0; i < atoms.size(); ++i) {
    const AtomRecord& atom = atoms[i];
    // An entry already there is kept, so a repeated name leads to its first atom.
    first_atoms_.try_emplace(key_of(atom.name, atom.residue_number), i);
    const auto [place, is_new] = residue_places_.try_emplace(atom.residue_number, residues_.size());
    if (is_new) residues_.push_back({atom.residue_number, atom.residue_class, i});
    // A residue whose atoms are scattered spans everything from its first atom to its last, atoms
    // of other residues included.
    residues_[place->second].end = i + 1;
  }
}

std::optional<AtomIndex> AtomDirectory::find(NameWord name, int residue_number) const {
  const auto found = first_atoms_.find(key_of(name, residue_number));
  if (found == first_atoms_.end()) return std::nullopt;
  return found->second;
}

ResidueSpan AtomDirectory::residue(int number) const {
  const auto found = residue_places_.find(number);
  return found == residue_places_.end() ? ResidueSpan{number} : residues_[found->second];
}

}  // namespace korvan
