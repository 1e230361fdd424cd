#include "input/names/resolve_names.h"

#include <algorithm>

#include "input/names/name_lookup.h"
#include "input/names/namesakes.h"
#include "input/names/record_builder.h"
#include "model/word_count.h"

namespace korvan {
namespace {

/// Whether the names of an instruction are looked up here. Those of ANIS, CONN, HFIX and OMIT have taken
/// effect while the atoms were read.
bool needs_atoms(Keyword keyword) {
  return keyword == Keyword::ncsy || keyword == Keyword::htab ||
         (keyword >= Keyword::exyz && keyword <= Keyword::sadi);
}

bool applies_to_all_atoms(const InstructionRecord& record) {
  return record.names.empty() && record.keyword >= Keyword::bloc && record.keyword <= Keyword::isor;
}

AtomList without_gaps(std::span<const std::optional<AtomRef>> matches) {
  AtomList atoms;
  atoms.reserve(matches.size());
  for (const std::optional<AtomRef>& match : matches) {
    if (match) atoms.push_back(*match);
  }
  return atoms;
}

/// The last pair takes the place of one that lacks an atom. A name left over at the end is ignored.
AtomList complete_pairs(Matches matches) {
  std::size_t end = matches.size() - matches.size() % 2;
  for (std::size_t i = 0; i < end;) {
    if (matches[i] && matches[i + 1]) {
      i += 2;
    } else {
      end -= 2;
      matches[i] = matches[end];
      matches[i + 1] = matches[end + 1];
    }
  }
  return without_gaps(std::span(matches).first(end));
}

/// The first unbroken run of atoms that is long enough for a torsion angle.
AtomList torsion_chain(const Matches& matches) {
  AtomList chain;
  for (const std::optional<AtomRef>& match : matches) {
    if (match) {
      chain.push_back(*match);
    } else if (chain.size() < 4) {
      chain.clear();
    } else {
      break;
    }
  }
  return chain;
}

AtomList usable_atoms(Keyword keyword, const Matches& matches) {
  if (takes_pairs(keyword)) return complete_pairs(matches);
  return keyword == Keyword::conf ? torsion_chain(matches) : without_gaps(matches);
}

std::size_t fewest_atoms(Keyword keyword) {
  if (keyword == Keyword::conf || keyword == Keyword::flat) return 4;
  return keyword == Keyword::mpla ? 3 : 1;
}

class Resolver {
 public:
  Resolver(const InstructionStore& store, Model& model) : model_(model), lookup_(store, model) {
    resolved_.finished.sump = store.sump;
  }

  void resolve(const InstructionRecord& record) {
    const std::vector<ResidueSpan> residues = lookup_.residues_of(record.command_qualifier);
    if (residues.empty()) return;

    RecordBuilder builder(record, resolved_);
    if (applies_to_all_atoms(record)) return builder.add({});

    const bool is_same = record.keyword == Keyword::same;
    const AtomIndex start_atom = is_same ? lookup_.same_start_atom(record) : 0;
    for (const ResidueSpan& residue : residues) {
      const Matches matches = lookup_.match(record, residue);
      for (const AtomList& atoms : atom_lists(record.keyword, matches)) {
        scratch_words_.add(1 + record.numbers.size() + std::max(atoms.size(), matches.size()));
        is_same ? builder.add_same(start_atom, matches, atoms) : builder.add(atoms);
      }
    }
    if (record.keyword == Keyword::htab) count_unmatched_again(record, residues);
  }

  const UnmatchedNames& unmatched() const { return lookup_.unmatched(); }
  ResolvedRecords take_records() { return std::move(resolved_); }

 private:
  std::vector<AtomList> atom_lists(Keyword keyword, const Matches& matches) const {
    AtomList atoms = usable_atoms(keyword, matches);
    if (atoms.size() < fewest_atoms(keyword)) return {};
    return with_namesakes(model_, keyword, std::move(atoms));
  }

  /// A hydrogen bond is reported as the four RTABs for which it stands: its angle and three distances.
  void count_unmatched_again(const InstructionRecord& htab, const std::vector<ResidueSpan>& residues) {
    for (int distance = 0; distance < 3; ++distance) {
      for (const ResidueSpan& residue : residues) lookup_.match(htab, residue);
    }
  }

  const Model& model_;
  NameLookup lookup_;
  ResolvedRecords resolved_;
  words::Tally scratch_words_{words::Array::b};
};

}  // namespace

ResolvedRecords resolve_names(Job& job, const Settings& settings, const InstructionStore& store,
                              Model& model) {
  job.time_profile.switch_to(Stage::interpret_restraints);
  Resolver resolver(store, model);
  for (const InstructionRecord& record : store.records) {
    if (needs_atoms(record.keyword)) resolver.resolve(record);
  }
  resolver.unmatched().report(job, settings);
  return resolver.take_records();
}

}  // namespace korvan
