/*
 * Finds, for an atom about to enter the table, the cards that select it by name, by "$" and its
 * type, or through a "first > last" range. Cards and atoms both feed hash indexes keyed by name
 * and residue, so an atom costs a few lookups instead of a pass over the cards. cards_naming() has
 * to run before add_atom() enters the same atom, because it drops ranges whose last atom is
 * already in.
 */
#include "input/instructions/atom_selections.h"

#include <array>

namespace korvan {
namespace {

/// The three ways in which a card can mean `name` in the atom's residue.
std::array<QualifiedName, 3> qualified_names(NameWord name, const AtomRecord& atom) {
  return {
      {{name, NameWord("*")}, {name, atom.residue_class}, {name, NameWord::of_number(atom.residue_number)}}};
}

}  // namespace

void AtomSelections::add_card(const Card& card) {
  const auto qualified = [&card](std::size_t i) {
    return QualifiedName{card.names[i].name, residue_of(card.names[i], card.command_qualifier)};
  };
  for (std::size_t i = 0; i < card.names.size(); ++i) {
    // cards_.size() is the place that the card takes at the push_back below, so this loop has to
    // run first.
    cards_by_name_[qualified(i)].push_back(cards_.size());
    if (i >= 2 && card.names[i - 1].name == ">") {
      // Its first atom may stand before the card.
      begun_ranges_.insert(ranges_.size());
      ranges_by_first_[qualified(i - 2)].push_back(ranges_.size());
      ranges_.push_back({cards_.size(), qualified(i - 2), qualified(i)});
    }
  }
  cards_.push_back(card);
}

void AtomSelections::add_atom(const AtomRecord& atom) {
  for (const QualifiedName& name : qualified_names(atom.name, atom)) {
    latest_atom_[name] = atom_count_;
    if (const auto found = ranges_by_first_.find(name); found != ranges_by_first_.end()) {
      begun_ranges_.insert(found->second.begin(), found->second.end());
    }
  }
  ++atom_count_;
}

std::vector<const Card*> AtomSelections::cards_naming(const AtomRecord& atom, const Model& model) {
  // The set removes duplicates and sorts the places, which gives the order of reading.
  std::set<std::size_t> places;
  for (const NameWord name : {atom.name, NameWord("$" + model.type_of(atom).name.text())}) {
    for (const std::size_t place : cards_with(name, atom)) places.insert(place);
  }
  // With the first atom at 0 and the last at 4, 4 >= 0 ends the range. An unread atom gives
  // nullopt, which compares below any index: a range that lacks only its last atom stays open, and
  // one with neither is dropped until add_atom() meets its first.
  std::erase_if(begun_ranges_, [this](std::size_t range) {
    return latest_atom(ranges_[range].last) >= latest_atom(ranges_[range].first);
  });
  if (!model.is_hydrogen(atom)) {
    for (const std::size_t range : begun_ranges_) places.insert(ranges_[range].card);
  }

  std::vector<const Card*> naming;
  // These pointers lead into cards_, so a later add_card() may invalidate them.
  for (const std::size_t place : places) naming.push_back(&cards_[place]);
  return naming;
}

bool AtomSelections::omits_hydrogen_with(const AtomRecord& atom) const {
  return std::ranges::any_of(cards_with(NameWord("$H"), atom),
                             [this](std::size_t place) { return cards_[place].keyword == Keyword::omit; });
}

std::vector<std::size_t> AtomSelections::cards_with(NameWord name, const AtomRecord& atom) const {
  std::vector<std::size_t> places;
  for (const QualifiedName& key : qualified_names(name, atom)) {
    if (const auto found = cards_by_name_.find(key); found != cards_by_name_.end()) {
      places.insert(places.end(), found->second.begin(), found->second.end());
    }
  }
  return places;
}

std::optional<AtomIndex> AtomSelections::latest_atom(const QualifiedName& name) const {
  const auto found = latest_atom_.find(name);
  return found == latest_atom_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace korvan
