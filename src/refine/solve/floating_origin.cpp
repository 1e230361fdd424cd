/*
 * Keeps a structure from drifting along polar directions by adding a term to the normal matrix.
 * restrain_floating_origin collects the refined coordinates, measures how stiffly the data hold
 * each atom, derives a weight per atom and adds products of the weights to the matrix. The
 * stiffnesses have to be read before anything is added, since they come from the same matrix.
 */
#include "refine/solve/floating_origin.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "run/numbers.h"

namespace korvan {
namespace {

struct Coordinate {
  ParameterNumber parameter = 0;
  std::size_t atom = 0;  ///< counted among the atoms that carry the origin
  int axis = 0;
};

/// The atoms other than hydrogen that have coordinates of their own.
struct OriginAtoms {
  std::vector<Coordinate> coordinates;
  std::size_t refined_count = 0;
  std::size_t held_count = 0;
};

OriginAtoms origin_atoms(const Model& model, const ParameterList& parameters) {
  OriginAtoms atoms;
  std::map<ParameterNumber, Coordinate> by_parameter;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const AtomParameters& numbers = parameters.atoms[i];
    if (numbers.exyz_partner || numbers.riding_link || atom.omitted || model.is_hydrogen(atom)) continue;
    if (!numbers.coordinates_refined || atom.afix_code.n == AfixMotion::fixed) {
      ++atoms.held_count;
      continue;
    }
    for (int axis = 0; axis < 3; ++axis) {
      const Tied* tied = tied_to_free_variable(atom.codes[axis]);
      const std::optional<ParameterNumber> parameter =
          tied != nullptr ? tied->free_variable : numbers.own[axis];
      // Coordinates that share a free variable leave one entry, that of the last one met. The map
      // also sorts by parameter number, so the later loops over b from a onwards stay in one
      // triangle of the matrix.
      if (parameter) by_parameter[*parameter] = {*parameter, atoms.refined_count, axis};
    }
    ++atoms.refined_count;
  }
  for (const auto& [parameter, coordinate] : by_parameter) atoms.coordinates.push_back(coordinate);
  return atoms;
}

/// How firmly the data hold each atom along the polar directions.
std::vector<double> stiffnesses(const OriginAtoms& atoms, const SymmetricMatrix<double>& normal_matrix,
                                const Matrix3& projector) {
  std::vector<double> stiffness(atoms.refined_count);
  std::vector<double> trace(atoms.refined_count);
  for (auto a = atoms.coordinates.begin(); a != atoms.coordinates.end(); ++a) {
    trace[a->atom] += projector(a->axis, a->axis);
    for (auto b = a; b != atoms.coordinates.end(); ++b) {
      if (b->atom != a->atom) continue;
      // Each pair is visited once, so an off-diagonal element counts twice. With z as the only
      // polar axis, just the z, z element of the normal matrix contributes.
      stiffness[a->atom] +=
          (a == b ? 1 : 2) * normal_matrix(a->parameter, b->parameter) * projector(a->axis, b->axis);
    }
  }
  for (std::size_t atom = 0; atom < atoms.refined_count; ++atom) {
    if (trace[atom] > 0.1) stiffness[atom] /= trace[atom];
  }
  return stiffness;
}

/// Weights whose products cancel the correlations between the atoms as nearly as they can. The other atoms of
/// the table count with a weight of zero.
std::vector<double> origin_weights(const std::vector<double>& stiffness, std::size_t table_size) {
  std::vector<double> weights(stiffness.size());
  if (stiffness.size() < 3) {
    // With one or two atoms the root of the stiffness serves, but at least 100: 40000 gives 200,
    // and 900 gives 100.
    std::ranges::transform(stiffness, weights.begin(), [](double s) { return std::sqrt(std::max(1e4, s)); });
    return weights;
  }
  const auto others = static_cast<double>(table_size - 1);
  const auto weightless = static_cast<double>(table_size - stiffness.size());
  const double total = std::accumulate(stiffness.begin(), stiffness.end(), 0.0);
  std::vector<double> spread(stiffness.size());
  for (int round = 0; round < 20; ++round) {
    for (std::size_t a = 0; a < weights.size(); ++a) {
      // The spreads start at 0 and are refined along with the weights. The lower bound acts when
      // one atom has more than half of the total stiffness: 10, 1 and 1 give 12 - 20 = -8 in the
      // first round.
      weights[a] = stiffness[a] *
                   std::sqrt((others - 1) / others / std::max(total - 2 * stiffness[a] + spread[a], 1e-8));
    }
    const double weight_sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (std::size_t a = 0; a < weights.size(); ++a) {
      const double mean = (weight_sum - weights[a]) / others;
      // For weights 1, 2 and 3 in a table of 5, the first atom sees a mean of 5 / 4 = 1.25, and
      // its spread is 2 · 1.25² + 0.75² + 1.75² = 6.75.
      spread[a] = weightless * squared(mean);
      for (std::size_t b = 0; b < weights.size(); ++b) spread[a] += b == a ? 0 : squared(weights[b] - mean);
    }
  }
  return weights;
}

}  // namespace

bool restrain_floating_origin(SymmetricMatrix<double>& normal_matrix, const Model& model,
                              const ParameterList& parameters, const Matrix3& polar_projector) {
  constexpr std::size_t enough_held_atoms = 8;
  // The trace of a projector is the number of its directions, so below 0.5 there is no polar one.
  if (polar_projector.trace() < 0.5 || parameters.active_block == BlockKind::displacements) return false;
  const OriginAtoms atoms = origin_atoms(model, parameters);
  if (atoms.held_count >= enough_held_atoms) return false;

  const std::vector<double> weights =
      origin_weights(stiffnesses(atoms, normal_matrix, polar_projector), model.atoms.size());
  // Two atoms with weights 100 and 200 along z add 10000 and 40000 to the diagonal and 20000
  // between them, as a restraint on the sum 100·z1 + 200·z2 would.
  for (auto a = atoms.coordinates.begin(); a != atoms.coordinates.end(); ++a) {
    for (auto b = a; b != atoms.coordinates.end(); ++b) {
      normal_matrix(a->parameter, b->parameter) +=
          weights[a->atom] * weights[b->atom] * polar_projector(a->axis, b->axis);
    }
  }
  return true;
}

}  // namespace korvan
