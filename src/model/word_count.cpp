/*
 * Counts the words that the parts of a model and its restraints take up, and checks running totals
 * against the size of an array. The through_ functions form a chain in which each adds its own
 * part to the result of the one before, so a change to an early count moves all later ones. Tally
 * keeps a separate running sum and throws when it passes the limit of its array.
 */
#include "model/word_count.h"

#include "run/fatal_error.h"

namespace korvan::words {
namespace {

constexpr std::size_t control_words = 200;

// Adds up `length` over the records; an empty list takes no words, not even for a head.
template <typename Records, typename Length>
std::size_t total(const Records& records, Length length) {
  std::size_t sum = 0;
  for (const auto& record : records) sum += length(record);
  return sum;
}

/// Records of `head` words and one more for each atom.
template <typename Records>
std::size_t atom_lists(const Records& records, std::size_t head) {
  // With a head of 1, an EXYZ record of three atoms takes 4 words.
  return total(records, [head](const auto& record) { return head + record.atoms.size(); });
}

template <typename Records>
std::size_t pair_lists(const Records& records, std::size_t head) {
  // Each pair names two atoms: with a head of 3, a distance record of four pairs takes 11 words.
  return total(records, [head](const auto& record) { return head + 2 * record.pairs.size(); });
}

std::size_t geometry_words(const GeometryTables& tables) {
  return total(tables.bonds, [](const BondRecord& record) { return bond_record(record.bonded.size()); }) +
         total(tables.torsions,
               [](const ConfRecord& record) { return conf_record(record.torsions.size()); }) +
         atom_lists(tables.rtabs, 4) + 25 * tables.hydrogen_bonds.size() +
         total(tables.planes, [](const MplaRecord& record) { return mpla_record(record.atoms.size()); });
}

}  // namespace

std::size_t through_scattering_types(const Model& model) {
  // One operator, two lattice translations and two scattering types come to 200 + 12 + 8 + 32 =
  // 252 words.
  return control_words + 12 * model.symmetry.operators().size() +
         4 * model.symmetry.lattice_translations().size() + 16 * model.scattering_types.size();
}

std::size_t through_atoms(const Model& model) {
  return through_scattering_types(model) + per_atom * model.atoms.size();
}

std::size_t through_free_variables(const Model& model) {
  // A LAUE table of five rows takes 1 + 3 · 5 = 16 words, and a type without a table takes none.
  const std::size_t laue_tables = total(model.scattering_types, [](const ScatteringType& type) {
    return type.laue_table.empty() ? 0 : 1 + 3 * type.laue_table.size();
  });
  return through_atoms(model) + laue_tables + model.free_variables.size();
}

std::size_t through_equivalent_atoms(const Model& model) {
  return through_free_variables(model) + per_equivalent_atom * model.equivalent_atoms.size();
}

std::size_t through_connectivity(const Model& model) {
  // Room for one more equivalent atom is counted even when the model has none.
  const std::size_t spare_copy = per_equivalent_atom;
  // One word for each atom, ten for each entry of the residue table and one over.
  const std::size_t residues = model.atoms.size() + 10 * model.residue_table.size() + 1;
  return through_equivalent_atoms(model) + spare_copy + residues +
         total(model.atoms, [](const AtomRecord& atom) { return atom.neighbours.size(); });
}

std::size_t through_restraints(const Model& model, const RestraintList& restraints) {
  // These three lists hold the same kind of record at the same cost, so they are counted together.
  const std::size_t displacement_pairs =
      restraints.ncsy_equal_u.size() + restraints.delu.size() + restraints.simu.size();
  // The heads passed here are the fixed words of each kind of record, to which its atoms, pairs or
  // terms are added. The final 1 is counted even when there are no restraints at all.
  return through_connectivity(model) + geometry_words(restraints.geometry) + atom_lists(restraints.exyz, 1) +
         atom_lists(restraints.eadp, 1) + atom_lists(restraints.bloc, 3) +
         total(restraints.sump, [](const SumRestraint& sump) { return 3 + 2 * sump.terms.size(); }) +
         pair_lists(restraints.distances, 3) + pair_lists(restraints.equal_distances, 2) +
         atom_lists(restraints.flat, 2) + 7 * restraints.chiv.size() +
         per_displacement_pair * displacement_pairs + atom_lists(restraints.isor, isor_record(0)) +
         (restraints.hope_trace ? 9 : 0) + 1;
}

std::size_t through_batch_scales(const Model& model, const RestraintList& restraints) {
  return through_restraints(model, restraints) + model.basf_values().size();
}

void Tally::add(std::size_t count) {
  used_ += count;
  // A total equal to the limit still fits. The count is added before the test, so it remains in
  // `used_` when the exception leaves.
  if (used_ > (array_ == Array::a ? array_a : array_b)) {
    throw FatalError(std::string("PROBLEM TOO LARGE - INCREASE DIMENSION OF ARRAY ") +
                     (array_ == Array::a ? 'A' : 'B'));
  }
}

}  // namespace korvan::words
