#include "refine/geometry/geometry_esds.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace korvan {
namespace {

/// Cell parameters that symmetry makes equal: `count` of a, b, c, α, β, γ from the `first` on.
struct CellParameterGroup {
  int first = 0;
  int count = 1;
};

std::vector<CellParameterGroup> independent_cell_parameters(const SpaceGroup& symmetry) {
  const auto turns_into_a = [&](int axis) {
    return std::ranges::any_of(symmetry.operators(), [axis](const SymmetryOperator& op) {
      return std::abs(op.rotation(0, axis)) > 0.5;
    });
  };
  constexpr std::size_t most_rhombohedral_operators = 6;
  const bool cubic = turns_into_a(2) && symmetry.operators().size() > most_rhombohedral_operators;
  if (cubic) return {{0, 3}};
  if (turns_into_a(2)) return {{0, 3}, {3, 3}};
  if (turns_into_a(1)) return {{0, 2}, {2, 1}};
  return {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
}

std::vector<Matrix3> cell_errors(const Model& model) {
  constexpr double step = 1.0 / 16;  // of an esd
  Vector6 esds;
  esds << model.cell_esd.edges, model.cell_esd.angles;

  std::vector<Matrix3> errors;
  for (const auto& [first, count] : independent_cell_parameters(model.symmetry)) {
    if (std::abs(esds[first]) < 1e-6) continue;
    Vector6 shift = Vector6::Zero();
    shift.segment(first, count) = step * esds.segment(first, count);
    const UnitCell shifted({model.cell.edges() + shift.head<3>(), model.cell.angles() + shift.tail<3>()});
    errors.emplace_back((shifted.ortho_matrix() - model.cell.ortho_matrix()) / step);
  }
  return errors;
}

/// Whether the atom line or site symmetry settles all three coordinates.
bool has_fixed_coordinates(const AtomRecord& atom) {
  return std::ranges::none_of(std::span(atom.codes).first<3>(), [](const ParameterCode& code) {
    return std::holds_alternative<Refined>(code) || tied_to_free_variable(code) != nullptr;
  });
}

}  // namespace

GeometryEsds::GeometryEsds(const Model& model, const ParameterList& parameters, const Covariance& covariance)
    : model_(model),
      parameters_(parameters),
      covariance_(covariance),
      constraint_terms_(constraint_terms(model, parameters)),
      cell_errors_(cell_errors(model)),
      row_(model, constraint_terms_) {}

void GeometryEsds::estimate(MplaRecord& record, const Plane& plane) {
  const auto defining_atoms = std::span(record.atoms).first(record.defining_count);
  SparseRowList coefficients;
  for (Eigen::Index q = 0; q < 4; ++q) {
    row_.clear();
    for (const AtomRef atom : defining_atoms) row_.add_coordinates(atom, plane.derivatives(atom).row(q));
    coefficients.append(row_.entries());
  }
  const auto covariances_with_plane = [&](std::span<const Term> function) {
    Eigen::Vector4d covariances;
    for (int q = 0; q < 4; ++q) covariances[q] = covariance_.between(function, coefficients[q]);
    return covariances;
  };

  Eigen::Matrix4d plane_covariance;
  for (int q = 0; q < 4; ++q) plane_covariance.col(q) = covariances_with_plane(coefficients[q]);
  if (deserves_esd(defining_atoms, false)) {
    for (int q = 0; q < 4; ++q) raise_esd(record.equation[q], plane_covariance(q, q));
  }

  // A deviation changes both when its atom moves and when the plane does.
  for (std::size_t i = 0; i < record.atoms.size(); ++i) {
    const Eigen::Vector4d by_plane = Plane::factors(model_.position(record.atoms[i]));
    row_.clear();
    row_.add_coordinates(record.atoms[i], plane.equation().head<3>());
    const std::span<const Term> by_atom = row_.entries();
    raise_esd(record.deviations[i], covariance_.between(by_atom, by_atom) +
                                        2 * by_plane.dot(covariances_with_plane(by_atom)) +
                                        by_plane.dot(plane_covariance * by_plane));
  }
}

void GeometryEsds::raise_esd(GeometryPair& pair, double variance) {
  pair.esd = std::max(pair.esd.value_or(0), std::sqrt(std::abs(variance)));
}

/// Atoms that are merely held in this cycle have errors that it cannot know, and what a riding or rigid group
/// keeps constant has none.
bool GeometryEsds::deserves_esd(std::span<const AtomRef> atoms, bool negligible) const {
  bool any_moves = false;
  bool all_fixed = true;
  int outside_groups = 0;
  for (const AtomRef ref : atoms) {
    const AtomIndex index = model_.source_index(ref);
    const AtomRecord& atom = model_.atoms[parameters_.atoms[index].exyz_partner.value_or(index)];
    any_moves = any_moves || !constraint_terms_[index].coordinates.empty();
    all_fixed = all_fixed && has_fixed_coordinates(atom);
    if (!atom.afix_code.rides() && !atom.afix_code.in_rigid_group()) ++outside_groups;
  }
  return any_moves ? !negligible || outside_groups >= 2 : all_fixed;
}

double GeometryEsds::cell_variance(std::span<const AtomRef> atoms,
                                   std::span<const Cartesian> gradients) const {
  Matrix3 by_ortho_matrix = Matrix3::Zero();
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    by_ortho_matrix += gradients[i] * model_.position(atoms[i]).transpose();
  }
  double variance = 0;
  for (const Matrix3& error : cell_errors_) variance += squared(by_ortho_matrix.cwiseProduct(error).sum());
  return variance;
}

}  // namespace korvan
