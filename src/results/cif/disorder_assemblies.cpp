/*
 * Groups atoms into disorder assemblies by passing marks between them. A mark is the index of the
 * atom that represents the assembly, and after the first two steps marks change only towards
 * earlier atoms. The steps must run in the order given in disorder_assemblies: the later ones
 * spread and merge the marks that the first two set, and numbered() finally replaces
 * representatives by consecutive numbers.
 */
#include "results/cif/disorder_assemblies.h"

#include <algorithm>
#include <map>
#include <utility>

#include "model/word_count.h"

namespace korvan {
namespace {

/// The atom that stands for the assembly of another; nothing outside the assemblies.
using AssemblyMark = std::optional<AtomIndex>;

/// Of two assemblies that meet, the one with the earlier atom takes over.
void lower(AssemblyMark& mark, AssemblyMark other) {
  if (other && (!mark || *other < *mark)) mark = other;
}

class AssemblyMarks {
 public:
  // Both spans are kept without a copy and must outlive this object. There must be one riding
  // link, possibly empty, for each atom.
  AssemblyMarks(std::span<const AtomRecord> atoms, std::span<const std::optional<AtomIndex>> riding_links)
      : atoms_(atoms), riding_links_(riding_links), marks_(atoms.size()) {}

  void mark_disordered_atoms() {
    for (AtomIndex i = 0; i < atoms_.size(); ++i) {
      if (atoms_[i].part == 0) continue;
      marks_[i] = i;
      // The mark of the parent is known only if it comes earlier in the list; otherwise the rider
      // keeps its own.
      if (riding_links_[i] && marks_[*riding_links_[i]]) marks_[i] = marks_[*riding_links_[i]];
    }
  }

  void join_by_free_variables() {
    std::map<std::size_t, AtomIndex> first_atoms;
    for (AtomIndex i = 0; i < atoms_.size(); ++i) {
      const Tied* occupancy = tied_to_free_variable(atoms_[i].codes[quantity::sof]);
      if (atoms_[i].part == 0 || occupancy == nullptr) continue;
      // The first atom with a free variable represents all others tied to it: if atoms 4 and 7
      // share one, both get mark 4. This replaces the mark of the first step.
      marks_[i] =
          first_atoms.try_emplace(std::min(occupancy->free_variable, words::vector - 1), i).first->second;
    }
  }

  /// An ordered atom next to a disordered one draws its other neighbours and its riders into the assembly.
  void spread_across_ordered_atoms() {
    std::vector<std::vector<AtomIndex>> riders(atoms_.size());
    for (AtomIndex i = 0; i < atoms_.size(); ++i) {
      if (riding_links_[i] && *riding_links_[i] < i) riders[*riding_links_[i]].push_back(i);
    }
    for (AtomIndex i = 0; i < atoms_.size(); ++i) {
      if (marks_[i]) continue;
      AssemblyMark earliest;
      for (const AtomIndex neighbour : atoms_[i].bonded_atoms()) lower(earliest, marks_[neighbour]);
      // Neighbours without a mark receive one here too. If ordered atom 3 is bonded to 5, 8 and 9
      // with marks 5, 8 and none, all three get 5, while atom 3 stays unmarked.
      for (const AtomIndex neighbour : atoms_[i].bonded_atoms()) lower(marks_[neighbour], earliest);
      for (const AtomIndex rider : riders[i]) lower(marks_[rider], earliest);
    }
  }

  void join_by_bonds() {
    // Passes repeat until one changes nothing. This ends because marks can only decrease.
    for (bool changed = true; std::exchange(changed, false);) {
      for (AtomIndex i = 0; i < atoms_.size(); ++i) {
        const AssemblyMark before = marks_[i];
        if (!before) continue;
        for (const AtomIndex neighbour : atoms_[i].bonded_atoms()) lower(marks_[i], earliest_mark(neighbour));
        changed |= marks_[i] != before;
      }
    }
  }

  void update_riders() {
    for (AtomIndex i = 0; i < atoms_.size(); ++i) {
      // Brings a rider up to date when its representative has itself joined an earlier assembly.
      if (riding_links_[i] && marks_[i]) lower(marks_[i], marks_[*marks_[i]]);
    }
  }

  std::vector<std::optional<std::size_t>> numbered() const {
    std::vector<std::optional<std::size_t>> numbers(marks_.size());
    std::size_t count = 0;
    for (AtomIndex i = 0; i < marks_.size(); ++i) {
      // A representative is an atom that carries its own index. With marks 2, 2 and 7 on atoms 2,
      // 5 and 7, the numbers are 0, 0 and 1.
      if (marks_[i] == i) numbers[i] = count++;
    }
    for (AtomIndex i = 0; i < marks_.size(); ++i) {
      if (marks_[i]) numbers[i] = numbers[*marks_[i]];
    }
    return numbers;
  }

 private:
  /// Follows the marks from `atom` for as long as they lead to earlier atoms.
  AssemblyMark earliest_mark(AtomIndex atom) const {
    // Each step goes to a strictly earlier atom, so the search ends even though a representative
    // points to itself.
    AssemblyMark mark = marks_[atom];
    while (mark && marks_[*mark] && marks_[*mark] < mark) mark = marks_[*mark];
    return mark;
  }

  std::span<const AtomRecord> atoms_;
  std::span<const std::optional<AtomIndex>> riding_links_;
  std::vector<AssemblyMark> marks_;
};

}  // namespace

std::vector<std::optional<std::size_t>> disorder_assemblies(
    std::span<const AtomRecord> atoms, std::span<const std::optional<AtomIndex>> riding_links) {
  AssemblyMarks marks(atoms, riding_links);
  marks.mark_disordered_atoms();
  marks.join_by_free_variables();
  marks.spread_across_ordered_atoms();
  marks.join_by_bonds();
  marks.update_riders();
  return marks.numbered();
}

}  // namespace korvan
