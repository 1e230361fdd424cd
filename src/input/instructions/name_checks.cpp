/*
 * Compares the names on instruction cards with the atom list, and sorts out names and symmetry
 * codes that occur more than once. Unknown atoms are listed card by card and then summed by
 * keyword for the console. Repeated EQIV codes are settled in favour of the last. Atoms that share
 * name and residue are grouped, reduced to one for each PART, and joined into a ring through
 * next_namesake.
 */
#include "input/instructions/name_checks.h"

#include <unordered_map>

#include "input/symmetry_code.h"
#include "run/columns.h"

namespace korvan {
namespace {

bool is_known(const QualifiedName& wanted, const AtomSelections& selections, const Model& model) {
  if (wanted.name == ">" || wanted.name == "LAST" || selections.has_atom(wanted)) return true;
  return wanted.name[0] == '$' &&
         std::ranges::any_of(model.scattering_types, [&](const ScatteringType& type) {
           return type.name.field().starts_with(without_dollar(wanted.name).text());
         });
}

/// Returns how many there are.
int list_unknown_atoms(TextFile& listing, const Card& card, const AtomSelections& selections,
                       const Model& model) {
  int count = 0;
  for (const CardName& name : card.names) {
    // The test is by address, so `name` must stay a reference to the element in the list. It
    // refuses a > that has no name on one side of it.
    if (name.name == ">" && (&name == &card.names.front() || &name == &card.names.back())) {
      throw refusal("BADLY PLACED > ON {} INSTRUCTION", card.first_word);
    }
    const NameWord residue = residue_of(name, card.command_qualifier);
    if (is_known({name.name, residue}, selections, model)) continue;
    listing.line("\n ** Unknown atom {}{} in {} instruction **", name.name.text(),
                 residue == "0" ? "" : "_" + residue.text(), card.first_word.field());
    ++count;
  }
  return count;
}

/// The atoms that share a name and a residue, in the order of the table.
std::vector<std::vector<AtomIndex>> namesake_groups(const Model& model) {
  std::vector<std::vector<AtomIndex>> groups;
  std::unordered_map<QualifiedName, std::size_t, QualifiedName::Hash> group_of;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const QualifiedName name{model.atoms[i].name, NameWord::of_number(model.atoms[i].residue_number)};
    // A new name is given the index that its group is about to have. Atoms C1, C2, C1 of one
    // residue give the groups {0, 2} and {1}.
    const auto [entry, is_new] = group_of.try_emplace(name, groups.size());
    if (is_new) groups.emplace_back();
    groups[entry->second].push_back(i);
  }
  return groups;
}

/// The first of the namesakes in each PART.
std::vector<AtomIndex> one_for_each_part(const Model& model, const std::vector<AtomIndex>& namesakes) {
  std::vector<AtomIndex> distinct;
  std::map<int, AtomIndex> first_in_part;
  for (const AtomIndex i : namesakes) {
    const AtomRecord& atom = model.atoms[i];
    // The sign of PART is ignored, so PART 1 and PART -1 count as the same.
    const auto [first, is_new] = first_in_part.try_emplace(std::abs(atom.part), i);
    if (is_new) {
      distinct.push_back(i);
    } else if (!model.is_hydrogen(atom) || !model.is_hydrogen(model.atoms[first->second])) {
      throw refusal("DUPLICATE ATOM {} IN RESIDUE {} WITH PART NUMBER {}", atom.name,
                    NameWord::of_number(atom.residue_number), NameWord::of_number(atom.part));
    }
  }
  return distinct;
}

}  // namespace

void report_unknown_atoms(Job& job, const AtomSelections& selections, const Model& model) {
  std::map<Keyword, int> unknown_counts;
  for (const Card& card : selections.cards()) {
    unknown_counts[*card.keyword] += list_unknown_atoms(job.listing, card, selections, model);
  }
  // The listing has the unknown names of other keywords too, but the console warns of these four
  // alone.
  for (const Keyword keyword : {Keyword::anis, Keyword::conn, Keyword::hfix, Keyword::omit}) {
    if (unknown_counts[keyword] == 0) continue;
    job.console.line(" ** Warning: no match for{} atoms in {} **", I<5>(unknown_counts[keyword]),
                     keyword_name(keyword).field());
  }
}

std::map<int, SymmetryOperator> make_eqiv_table(Job& job, const std::vector<Equivalence>& equivalences) {
  std::map<int, SymmetryOperator> table;
  for (const Equivalence& equivalence : equivalences) {
    const int code = symmetry_code_number(equivalence.symmetry_code);
    // For a code already present try_emplace changes nothing, so the earlier operator is still
    // there to compare.
    const auto [entry, first] = table.try_emplace(code, equivalence.op);
    if (first) continue;
    const SymmetryOperator& earlier = entry->second;
    // Exact comparison will do, because parsing rounds translations to 24ths: 1/2 and 0.5 both
    // arrive as 12/24.
    if (earlier.rotation != equivalence.op.rotation || earlier.translation != equivalence.op.translation) {
      job.announce(
          fmt::format(" ** Warning: EQIV ${} given again; the later operator replaces the earlier **", code));
    }
    entry->second = equivalence.op;
  }
  return table;
}

void link_namesakes(Model& model) {
  for (const std::vector<AtomIndex>& namesakes : namesake_groups(model)) {
    // This call also refuses duplicates, which is why it comes before the test of the size.
    const std::vector<AtomIndex> ring = one_for_each_part(model, namesakes);
    if (ring.size() < 2) continue;
    // The remainder closes the ring: atoms 4, 9 and 12 are linked 4 to 9, 9 to 12 and 12 to 4.
    for (std::size_t i = 0; i < ring.size(); ++i)
      model.atoms[ring[i]].next_namesake = ring[(i + 1) % ring.size()];
  }
}

}  // namespace korvan
