/*
 * Turns restraints on displacement parameters into terms with a target of 0, each a linear
 * combination of tensor components. A term is listed if it disagrees enough, and the collector
 * gets it with a function that fills in the derivatives. As the terms are linear, the coefficients
 * that give the value are also the derivatives. Isotropic atoms, whose single U takes the place of
 * U11, are either skipped or treated as spheres.
 */
#include "refine/restraints/displacement_terms.h"

#include <algorithm>
#include <array>
#include <span>

#include "refine/geometry/measurement.h"

namespace korvan {
namespace {

constexpr int component_count = 6;

/// Adds the derivatives of `coefficients`·U for an anisotropic atom.
void add_tensor_derivatives(SparseRow& row, AtomIndex atom, const Vector6& coefficients) {
  for (int q = 0; q < component_count; ++q) row.add_scalar(atom, quantity::u11 + q, coefficients[q]);
}

/// One of U11 ... U12 of any atom, as a multiple of one of its quantities.
struct TensorComponent {
  std::size_t quantity = quantity::u11;
  double factor = 1;
  double value = 0;
};

// The components of an isotropic atom are fixed multiples of its U: a factor of 0.5 and a U of
// 0.04 give a value of 0.02 and a derivative of 0.5 by that U.
TensorComponent tensor_component(const Model& model, AtomIndex index, int q) {
  const AtomRecord& atom = model.atoms[index];
  if (atom.anisotropic) return {quantity::u11 + q, 1, atom.current_values[quantity::u11 + q]};
  const double factor = model.cell.isotropic_tensor()[q];
  return {quantity::u11, factor, factor * atom.u_iso()};
}

void list_if_disagreeable(TermCollector& terms, const RestraintTerm& term, std::span<const AtomRef> atoms) {
  DisagreementList& list = terms.disagreements();
  if (list.admits(term)) list.list_deviation(term, list.labels(atoms));
}

/// There are so many terms for single components that the shortest listing has them only in the final pass.
void list_component_if_disagreeable(TermCollector& terms, const RestraintTerm& term, int q,
                                    std::span<const AtomRef> atoms) {
  constexpr const char* names[component_count] = {" U11", " U22", " U33", " U23", " U13", " U12"};
  DisagreementList& list = terms.disagreements();
  if (list.admits(term) && (terms.pass().final_pass || terms.pass().settings.detail() >= 1)) {
    list.list_deviation(term, names[q] + list.labels(atoms));
  }
}

}  // namespace

void add_rigid_bond_term(TermCollector& terms, const DisplacementPair& pair) {
  constexpr double shortest_bond = 0.01;
  const Model& model = terms.model();
  const AtomRecord& first = model.atoms[pair.first];
  const AtomRecord& second = model.atoms[pair.second];
  if (!first.anisotropic || !second.anisotropic) return;
  const Measurement bond = measure_distance(model, pair.first, pair.second);
  // Two atoms on one site have no direction between them.
  if (bond.value < shortest_bond) return;

  // The gradient of the distance is the unit vector along the bond. Its products, scaled by the
  // reciprocal cell, are the coefficients that turn a tensor into the mean square displacement in
  // that direction. They are quadratic, so the gradient at either end would serve.
  const Vector6 along_bond = model.cell.recip_products().cwiseProduct(
      component_products(model.cell.fractional_gradient(bond.gradients[0])));
  const RestraintTerm term{RestraintType::delu, std::max(pair.sigma, least_similarity_sigma),
                           along_bond.dot(first.u_aniso() - second.u_aniso())};
  list_if_disagreeable(terms, term, bond.atoms);
  terms.add(term, [&](SparseRow& row) {
    add_tensor_derivatives(row, pair.first, along_bond);
    add_tensor_derivatives(row, pair.second, -along_bond);
  });
}

void add_similarity_terms(TermCollector& terms, const DisplacementPair& pair) {
  const Model& model = terms.model();
  // The lower bound keeps a sigma of 0 from becoming a divisor.
  const double sigma = std::max(pair.sigma, least_similarity_sigma);
  const std::array<AtomRef, 2> atoms = {pair.first, pair.second};
  const bool both_isotropic = !model.atoms[pair.first].anisotropic && !model.atoms[pair.second].anisotropic;

  // Between two isotropic atoms the six components would only repeat one comparison.
  for (int q = 0; q < (both_isotropic ? 1 : component_count); ++q) {
    const TensorComponent first = tensor_component(model, pair.first, q);
    const TensorComponent second = tensor_component(model, pair.second, q);
    const RestraintTerm term{RestraintType::simu, sigma, first.value - second.value};
    const auto add_difference = [&](SparseRow& row) {
      row.add_scalar(pair.first, first.quantity, first.factor);
      row.add_scalar(pair.second, second.quantity, -second.factor);
    };
    if (both_isotropic) {
      list_if_disagreeable(terms, term, atoms);
      terms.add(term, add_difference);
    } else {
      list_component_if_disagreeable(terms, term, q, atoms);
      terms.add_capped(term, add_difference);
    }
    terms.note_violation(&ResidueViolations::simu, term, atoms);
  }
}

void add_isotropy_terms(TermCollector& terms, const IsotropyRestraint& restraint) {
  const Model& model = terms.model();
  const double sigma = std::max(restraint.sigma, least_similarity_sigma);
  for (const AtomIndex index : restraint.atoms) {
    const AtomRecord& atom = model.atoms[index];
    if (!atom.anisotropic) continue;
    for (int q = 0; q < component_count; ++q) {
      // The component of a sphere with the atom's own Ueq, less the component itself. In a
      // rectangular cell U11, U22 and U33 of 0.03, 0.05 and 0.04 have a Ueq of 0.04, so the first
      // term is 0.04 - 0.03 = 0.01.
      const Vector6 sphere_less_own =
          model.cell.isotropic_tensor()[q] * model.cell.ueq_coefficients() - Vector6::Unit(q);
      const RestraintTerm term{RestraintType::isor, sigma, sphere_less_own.dot(atom.u_aniso())};
      list_component_if_disagreeable(terms, term, q, std::array{AtomRef(index)});
      terms.add_capped(term, [&](SparseRow& row) { add_tensor_derivatives(row, index, sphere_less_own); });
    }
  }
}

}  // namespace korvan
