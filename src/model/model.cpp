/*
 * Answers questions about the model from its atom, scattering-type and scale lists, changing none
 * of them. References to atoms are resolved through source(), so a symmetry copy is judged by the
 * record of its source atom. The chiral-volume query first checks the bonding and PARTs, then
 * hands the neighbours to by_name() for ordering.
 */
#include "model/model.h"

#include <algorithm>
#include <cstdlib>

namespace korvan {

std::optional<std::size_t> Model::find_scattering_type(NameWord name) const {
  const auto found = std::ranges::find(scattering_types, name, &ScatteringType::name);
  if (found == scattering_types.end()) return std::nullopt;
  return found - scattering_types.begin();
}

bool Model::has_laue_table() const {
  return std::ranges::any_of(scattering_types,
                             [](const ScatteringType& type) { return !type.laue_table.empty(); });
}

bool Model::is_riding_hydrogen(AtomRef ref) const {
  const AtomRecord& atom = source(ref);
  // A hydrogen atom with fixed AFIX motion counts too, even if it follows no other atom.
  return is_hydrogen(atom) && (atom.afix_code.follows() || atom.afix_code.n == AfixMotion::fixed);
}

double Model::u_equivalent(const AtomRecord& atom) const {
  return atom.anisotropic ? cell.ueq_coefficients().dot(atom.u_aniso()) : atom.u_iso();
}

std::optional<std::array<AtomRef, 3>> Model::chiral_neighbours(AtomRef centre) const {
  const std::vector<AtomRef>& bonded = source(centre).neighbours;
  // The list found through a copy belongs to its source, so copies are refused.
  if (centre.is_copy() || bonded.size() != 3) return std::nullopt;

  // The sign of a PART is ignored. The largest number so far is kept, so a centre in PART 0 with
  // neighbours in 1, 0 and 2 fails at the last.
  int common_part = std::abs(source(centre).part);
  for (const AtomRef neighbour : bonded) {
    const int part = std::abs(source(neighbour).part);
    if (!compatible_parts(part, common_part)) return std::nullopt;
    common_part = std::max(common_part, part);
  }
  return by_name({bonded[0], bonded[1], bonded[2]});
}

std::array<AtomRef, 3> Model::by_name(std::array<AtomRef, 3> neighbours) const {
  // Being stable, the sort leaves neighbours of equal name in the order given.
  std::ranges::stable_sort(neighbours, {}, [this](AtomRef neighbour) { return source(neighbour).name; });
  return neighbours;
}

std::vector<double> Model::basf_values() const {
  std::vector<double> values = batch_scales;
  if (hope) values.insert(values.end(), hope->coefficients.begin(), hope->coefficients.end());
  return values;
}

std::vector<double> Model::atom_list_contents() const {
  const auto multiplicity = static_cast<double>(symmetry.operations().size());
  std::vector<double> counts(scattering_types.size());
  // With 4 operations, an occupancy of 0.5 adds 2 atoms; a type without atoms stays at 0.
  for (const AtomRecord& atom : atoms) counts[atom.scattering_type] += multiplicity * atom.occupancy();
  return counts;
}

}  // namespace korvan
