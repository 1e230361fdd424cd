#include "input/names/record_builder.h"

#include <algorithm>

#include "run/numbers.h"

namespace korvan {
namespace {

/// For the instructions that cannot name symmetry copies.
std::vector<AtomIndex> indices_of(const AtomList& atoms) {
  std::vector<AtomIndex> indices(atoms.size());
  std::ranges::transform(atoms, indices.begin(), &AtomRef::index);
  return indices;
}

SharedValues shared_values(std::vector<AtomIndex> atoms) {
  std::ranges::iter_swap(atoms.begin(), std::ranges::min_element(atoms));
  return {std::move(atoms)};
}

/// A `count` of 0 stands for all atoms; a negative one keeps the plane out of the listing, like that of a
/// FLAT.
MplaRecord plane_record(const AtomList& atoms, int count) {
  const auto wanted = static_cast<std::size_t>(std::abs(count));
  return {.atoms = atoms,
          .defining_count = count == 0 ? atoms.size() : std::min(wanted, atoms.size()),
          .from_flat = count < 0};
}

/// A DANG keeps its sigma negated, and a distance whose stored sigma is not positive is counted and labelled
/// as one across an angle. So a negative sigma turns a DFIX into a DANG and a DANG into a DFIX, and a sigma
/// of 0 makes either a DANG.
bool is_dang(Keyword keyword, double sigma) {
  const double stored_sigma = keyword == Keyword::dang ? -sigma : sigma;
  return stored_sigma <= 0;
}

}  // namespace

RecordBuilder::RecordBuilder(const InstructionRecord& instruction, ResolvedRecords& resolved)
    : instruction_(instruction), resolved_(resolved) {
  // These gather the pairs of all their residues in one record.
  if (instruction.keyword == Keyword::dfix || instruction.keyword == Keyword::dang) {
    resolved.distances.push_back({.distance = number(0),
                                  .sigma = std::abs(number(1)),
                                  .dang = is_dang(instruction.keyword, number(1))});
  } else if (instruction.keyword == Keyword::sadi) {
    resolved.equal_distances.emplace_back(SadiRecord{.sigma = number(0)});
  }
}

double RecordBuilder::number(std::size_t position) const {
  return position < instruction_.numbers.size() ? instruction_.numbers[position] : 0;
}

void RecordBuilder::add(const AtomList& atoms) {
  GeometryTables& tables = resolved_.finished.geometry;
  switch (instruction_.keyword) {
    case Keyword::free:
    case Keyword::bind:
    case Keyword::dfix:
    case Keyword::dang:
    case Keyword::sadi:
      for (std::size_t i = 0; i < atoms.size(); i += 2) add_pair({atoms[i], atoms[i + 1]});
      return;
    case Keyword::bond:
      return resolved_.bond_requests.push_back(atoms);
    case Keyword::conf:
      return tables.torsions.push_back({.atoms = atoms});
    case Keyword::rtab:
      if (atoms.size() > 4) throw FatalError("WRONG NUMBER OF ATOM NAMES");
      return tables.rtabs.push_back({.label = instruction_.label, .atoms = atoms});
    case Keyword::htab:
      return tables.hydrogen_bonds.push_back({.donor = atoms.front(), .acceptor = atoms.back()});
    case Keyword::mpla:
      return tables.planes.push_back(plane_record(atoms, truncated(number(0))));
    case Keyword::flat:
      return resolved_.finished.flat.push_back({number(0), atoms});
    default:
      return add_atom_set(indices_of(atoms));
  }
}

void RecordBuilder::add_pair(const AtomPair& pair) {
  switch (instruction_.keyword) {
    case Keyword::free:
      return resolved_.bond_changes.push_back({BondChange::Kind::free, pair});
    case Keyword::bind:
      return resolved_.bond_changes.push_back({BondChange::Kind::bind, pair});
    case Keyword::sadi:
      return std::get<SadiRecord>(resolved_.equal_distances.back()).pairs.push_back(pair);
    default:
      return resolved_.distances.back().pairs.push_back(pair);
  }
}

void RecordBuilder::add_atom_set(std::vector<AtomIndex> atoms) {
  switch (instruction_.keyword) {
    case Keyword::ncsy:
      resolved_.equal_distances.emplace_back(
          NcsyRecord{truncated(number(0)), number(1), number(2), std::move(atoms)});
      return;
    case Keyword::exyz:
      return resolved_.finished.exyz.push_back(shared_values(std::move(atoms)));
    case Keyword::eadp:
      return resolved_.finished.eadp.push_back(shared_values(std::move(atoms)));
    case Keyword::bloc:
      return resolved_.finished.bloc.push_back(
          {{truncated(number(0)), truncated(number(1))}, std::move(atoms)});
    case Keyword::chiv:
      return resolved_.chiv.push_back({number(0), number(1), std::move(atoms)});
    case Keyword::delu:
      return resolved_.delu.push_back({number(0), number(1), std::move(atoms)});
    case Keyword::simu:
      return resolved_.simu.push_back({number(0), number(1), number(2), std::move(atoms)});
    default:
      return resolved_.isor.push_back({number(0), number(1), std::move(atoms)});
  }
}

void RecordBuilder::add_same(AtomIndex start_atom, const Matches& matches, const AtomList& atoms) {
  SameRecord same{.bond_sigma = number(0), .angle_sigma = number(1), .start_atom = start_atom};
  auto next_atom = atoms.begin();
  for (const std::optional<AtomRef>& match : matches) {
    same.named.push_back(match ? std::optional(next_atom++->index()) : std::nullopt);
  }
  resolved_.equal_distances.emplace_back(std::move(same));
}

}  // namespace korvan
