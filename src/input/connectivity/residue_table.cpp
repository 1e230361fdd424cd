/*
 * Sorts the atoms of numbered residues into main chain and remainder by their names, and counts
 * the atoms of each half. A half gets its record when its first atom turns up, so a residue with
 * atoms of one sort has only one record.
 */
#include "input/connectivity/residue_table.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace korvan {
namespace {

bool is_one_of(NameWord word, std::initializer_list<std::string_view> choices) {
  return std::ranges::any_of(choices, [word](std::string_view choice) { return word == choice; });
}

/// CA' and CA" are other conformations of CA.
NameWord without_prime(NameWord name) {
  std::string text(name.field());
  std::size_t prime = text.find('\'');
  if (prime == std::string::npos) prime = text.find('"');
  if (prime != std::string::npos) text[prime] = ' ';
  return NameWord(text);
}

bool in_main_chain(const AtomRecord& atom) {
  const NameWord name = without_prime(atom.name);
  // The oxygen of a water molecule has the same name as a carbonyl oxygen, so the residue class
  // decides.
  if (name == "O") return !is_one_of(atom.residue_class, {"HOH", "H2O", "WAT"});
  return is_one_of(name, {"N", "CA", "C", "OXT", "OT1", "OT2"});
}

}  // namespace

void build_residue_table(Model& model) {
  std::map<std::pair<int, bool>, std::size_t> slots;
  for (AtomRecord& atom : model.atoms) {
    if (atom.residue_number == 0 || atom.omitted || model.is_hydrogen(atom)) continue;
    const bool main_chain = in_main_chain(atom);
    // The next free slot is the number of slots so far, which matches the place of the record
    // pushed below only if the table starts empty. N, CB, CA of one residue get slots 0, 1, 0.
    const auto [slot, is_new] = slots.try_emplace({atom.residue_number, main_chain}, slots.size());
    if (is_new) model.residue_table.push_back({atom.residue_number, main_chain, atom.residue_class});
    atom.residue_slot = slot->second;
    ++model.residue_table[slot->second].atom_count;
  }
}

}  // namespace korvan
