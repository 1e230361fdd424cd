#pragma once

// ANIS, CONN, HFIX and OMIT act on the atoms that come after them, as each is read.

#include <cstddef>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "input/instructions/card.h"
#include "model/model.h"

namespace korvan {

/// The name of an atom, or "$" and an element, in a residue that is given by number, by class or as "*".
struct QualifiedName {
  NameWord name;
  NameWord residue;

  bool operator==(const QualifiedName&) const = default;

  struct Hash {
    std::size_t operator()(const QualifiedName& key) const {
      return 31 * std::hash<NameWord>()(key.name) + std::hash<NameWord>()(key.residue);
    }
  };
};

/// The cards that select atoms and the atoms read so far, indexed by name so that neither is searched.
class AtomSelections {
 public:
  void add_card(const Card& card);

  /// Every atom must be entered, in the order of the table, after cards_naming() has been asked about it.
  void add_atom(const AtomRecord& atom);

  /// The cards that name the atom, its element or a range in which it lies, in the order read.
  std::vector<const Card*> cards_naming(const AtomRecord& atom, const Model& model);

  /// Whether an OMIT leaves out all hydrogen atoms of this atom's residue.
  bool omits_hydrogen_with(const AtomRecord& atom) const;

  bool has_atom(const QualifiedName& name) const { return latest_atom_.contains(name); }
  const std::vector<Card>& cards() const { return cards_; }

 private:
  template <typename Value>
  using ByName = std::unordered_map<QualifiedName, Value, QualifiedName::Hash>;

  /// "first > last" on a card.
  struct Range {
    std::size_t card = 0;
    QualifiedName first;
    QualifiedName last;
  };

  /// The places in cards_ of those that have `name` for the atom's residue.
  std::vector<std::size_t> cards_with(NameWord name, const AtomRecord& atom) const;

  std::optional<AtomIndex> latest_atom(const QualifiedName& name) const;

  std::vector<Card> cards_;
  ByName<std::vector<std::size_t>> cards_by_name_;
  std::vector<Range> ranges_;
  ByName<std::vector<std::size_t>> ranges_by_first_;
  std::set<std::size_t> begun_ranges_;  ///< all that are open, and some that have ended since the last look
  ByName<AtomIndex> latest_atom_;
  AtomIndex atom_count_ = 0;
};

}  // namespace korvan
