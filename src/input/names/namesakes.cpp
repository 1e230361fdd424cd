/*
 * Decides what an instruction does with atoms that share a name. Namesakes are linked in a ring
 * through `next_namesake`, and `ring_of` walks it for the other helpers. `with_namesakes` then
 * chooses by keyword and by the PARTs of the atoms: it adds the whole rings, makes one list for
 * each PART, or repeats pairs for the other PARTs. Lists that lack an atom in their PART are
 * dropped, so the result can be empty.
 */
#include "input/names/namesakes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include "run/fatal_error.h"

namespace korvan {
namespace {

bool has_namesakes(const Model& model, AtomRef atom) { return model.source(atom).next_namesake.has_value(); }

// The sign is dropped, so PART -1 and PART 1 count as the same.
int part_number(const Model& model, AtomRef atom) { return std::abs(model.source(atom).part); }

/// The atom, then its namesakes.
AtomList ring_of(const Model& model, AtomRef atom) {
  AtomList ring = {atom};
  // Symmetry copies return here, because the name lookup refuses to copy an atom with namesakes.
  // The loop below relies on this, as it ends only on coming back to `atom` itself.
  if (!has_namesakes(model, atom)) return ring;
  const auto next = [&](AtomRef member) { return AtomRef(*model.source(member).next_namesake); };
  for (AtomRef member = next(atom); member != atom; member = next(member)) ring.push_back(member);
  return ring;
}

std::optional<AtomRef> member_in_part(const Model& model, AtomRef atom, int part) {
  for (const AtomRef member : ring_of(model, atom)) {
    if (part_number(model, member) == part) return member;
  }
  return std::nullopt;
}

AtomList with_whole_rings(const Model& model, const AtomList& atoms) {
  AtomList all = atoms;
  std::set<AtomRef> present(atoms.begin(), atoms.end());
  for (const AtomRef atom : atoms) {
    for (const AtomRef member : ring_of(model, atom)) {
      // The set keeps a namesake from being added twice when several members of its ring are
      // named.
      if (present.insert(member).second) all.push_back(member);
    }
  }
  return all;
}

/// The list as it is in each of these PARTs, as far as they have all its atoms.
std::vector<AtomList> lists_in_parts(const Model& model, const AtomList& atoms,
                                     const std::vector<int>& parts) {
  std::vector<AtomList> lists;
  for (const int part : parts) {
    AtomList list;
    for (const AtomRef atom : atoms) {
      // A unique atom in PART 0 goes into every list. With N1 in PART 0 and C1 in PARTs 1 and 2,
      // the lists are N1 with C1 of PART 2 and N1 with C1 of PART 1.
      const bool in_every_part = !has_namesakes(model, atom) && part_number(model, atom) == 0;
      if (const auto member = in_every_part ? atom : member_in_part(model, atom, part))
        list.push_back(*member);
    }
    if (list.size() == atoms.size()) lists.push_back(std::move(list));
  }
  return lists;
}

/// The PARTs of the atom and its namesakes from the highest down, without PART 0.
std::vector<int> parts_of_ring(const Model& model, AtomRef atom) {
  std::set<int, std::greater<>> parts;
  for (const AtomRef member : ring_of(model, atom)) parts.insert(part_number(model, member));
  parts.erase(0);
  return {parts.begin(), parts.end()};
}

/// The highest PART among the atoms whose names leave no choice.
int deciding_part(const Model& model, const AtomList& atoms) {
  int part = 0;
  for (const AtomRef atom : atoms) {
    // Unique atoms in PARTs 1 and 2 give 2. The atom in PART 1 is then not found in PART 2, so the
    // instruction gets no list at all.
    if (!has_namesakes(model, atom)) part = std::max(part, part_number(model, atom));
  }
  return part;
}

/// Appends each pair again for the other PARTs in which it exists.
AtomList with_pairs_in_all_parts(const Model& model, AtomList atoms) {
  // Fixed beforehand because the list grows in the loop, and appended pairs must not be expanded
  // again. The atoms must come in complete pairs.
  const std::size_t named_count = atoms.size();
  for (std::size_t i = 0; i < named_count; i += 2) {
    const bool both_disordered = has_namesakes(model, atoms[i]) && has_namesakes(model, atoms[i + 1]);
    if (both_disordered) {
      // The second name may have found another PART than the first, so it is moved to that of the
      // first if it has a member there.
      atoms[i + 1] = member_in_part(model, atoms[i + 1], part_number(model, atoms[i])).value_or(atoms[i + 1]);
    }
    const AtomList firsts = ring_of(model, atoms[i]);
    const AtomList seconds = ring_of(model, atoms[i + 1]);
    for (const AtomRef first : firsts) {
      for (const AtomRef second : seconds) {
        const bool new_first = first != firsts.front();
        const bool new_second = second != seconds.front();
        const bool same_part = part_number(model, first) == part_number(model, second);
        // If both are disordered, C1 and C2 in PART 1 are followed by C1 and C2 in PART 2, never
        // by a mixed pair. If only one is, its other members are each paired with the same
        // partner.
        if (both_disordered ? new_first && new_second && same_part : new_first || new_second) {
          atoms.insert(atoms.end(), {first, second});
        }
      }
    }
  }
  return atoms;
}

/// Instructions that treat their atoms as a set.
bool takes_whole_rings(Keyword keyword) {
  using enum Keyword;
  constexpr Keyword keywords[] = {exyz, eadp, bond, chiv, bloc, delu, simu, isor};
  return std::ranges::count(keywords, keyword) != 0;
}

}  // namespace

bool takes_pairs(Keyword keyword) {
  constexpr Keyword keywords[] = {Keyword::free, Keyword::bind, Keyword::dfix, Keyword::dang, Keyword::sadi};
  return std::ranges::count(keywords, keyword) != 0;
}

std::vector<AtomList> with_namesakes(const Model& model, Keyword keyword, AtomList atoms) {
  const auto disordered =
      std::ranges::find_if(atoms, [&](AtomRef atom) { return has_namesakes(model, atom); });
  if (disordered == atoms.end() || keyword == Keyword::ncsy) return {std::move(atoms)};
  if (takes_whole_rings(keyword)) return {with_whole_rings(model, atoms)};
  // Comes before the refusal of SAME and CONF, which are accepted if a unique atom outside PART 0
  // settles the choice.
  if (const int part = deciding_part(model, atoms); part > 0) return lists_in_parts(model, atoms, {part});
  if (takes_pairs(keyword)) return {with_pairs_in_all_parts(model, std::move(atoms))};
  if (keyword == Keyword::same || keyword == Keyword::conf) {
    throw FatalError("MULTIPLE ATOMS WITH SAME NAMES NOT COMPATIBLE WITH " + keyword_name(keyword).text() +
                     " INSTRUCTION");
  }
  // Only the PARTs of the first disordered atom are tried, the highest first.
  return lists_in_parts(model, atoms, parts_of_ring(model, *disordered));
}

}  // namespace korvan
