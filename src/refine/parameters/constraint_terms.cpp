/*
 * Applies the chain rule between atoms and parameters. constraint_terms() builds for each atom the
 * parameters that move it and those behind its occupancy and displacement values, following codes,
 * shared values and riding links. SparseRow looks these terms up to turn a gradient by an atom's
 * quantities into entries by parameter. Offsets and torsion circles enter the terms, so they hold
 * for the positions at the time of the call and must be built again once atoms have moved.
 */
#include "refine/parameters/constraint_terms.h"

#include <algorithm>

#include "refine/parameters/torsion_circle.h"

namespace korvan {
namespace {

/// The parameter behind a quantity that the atom does not borrow, and the derivative by it.
std::optional<Term> coded_term(const AtomRecord& atom, const AtomParameters& parameters, std::size_t q) {
  const bool refined =
      q <= quantity::z ? parameters.coordinates_refined
                       : parameters.displacement_refined && atom.afix_code.n != AfixMotion::coordinates_only;
  if (!refined || atom.afix_code.n == AfixMotion::fixed) return std::nullopt;

  if (const std::optional<ParameterNumber> own = parameters.own[q]) return Term{*own, 1};
  if (const Tied* tied = tied_to_free_variable(atom.codes[q])) return Term{tied->free_variable, tied->factor};
  const auto* special = std::get_if<SpecialPositionCode>(&atom.codes[q]);
  if (special == nullptr || !special->reference) return std::nullopt;

  // A special position passes on the term of the quantity it refers to. With y = 0.5 x and x being
  // parameter 12, y gives {12, 0.5}; the constant of the code has no derivative.
  std::optional<Term> term = coded_term(atom, parameters, *special->reference);
  if (term) term->coefficient *= special->multiplier;
  return term;
}

// Sums the motions by one parameter. If x and y are tied to the same free variable with factors 1
// and 0.5, the list ends with the single motion (1, 0.5, 0).
void add_motion(std::vector<CoordinateTerm>& terms, ParameterNumber parameter, const Fractional& motion) {
  const auto known = std::ranges::find(terms, parameter, &CoordinateTerm::parameter);
  if (known == terms.end()) {
    terms.push_back({parameter, motion});
  } else {
    known->motion += motion;
  }
}

/// How the parameters of the group of `link` move an atom at `position`.
void add_group_motions(std::vector<CoordinateTerm>& terms, const Model& model,
                       const ParameterList& parameters, const RidingLink& link, const Fractional& position) {
  const GroupParameters& group = link.group;
  const Fractional offset = position - model.position(link.parent);
  for (const std::optional<ParameterNumber>& stretch : {group.distance, group.size}) {
    if (stretch) add_motion(terms, *stretch, parameters[*stretch].unit * offset);
  }
  if (group.torsion) {
    if (const std::optional<TorsionCircle> circle = torsion_circle(model, link.parent, position)) {
      add_motion(terms, *group.torsion,
                 model.cell.fractionalize(parameters[*group.torsion].unit * circle->tangent));
    }
  }
  for (int axis = 0; group.first_rotation && axis < 3; ++axis) {
    // A small turn about a unit axis moves a point at offset r by axis × r. That holds in
    // Cartesian axes, hence the conversion there and back.
    const Cartesian motion = Eigen::Vector3d::Unit(axis).cross(model.cell.orthogonalize(offset));
    add_motion(terms, *group.first_rotation + axis, model.cell.fractionalize(motion));
  }
}

std::vector<CoordinateTerm> coordinate_terms(const Model& model, const ParameterList& parameters,
                                             AtomIndex atom) {
  const auto owner_of = [&](AtomIndex i) { return parameters.atoms[i].exyz_partner.value_or(i); };
  std::vector<CoordinateTerm> terms;
  terms.reserve(3);

  AtomIndex root = owner_of(atom);
  // Climbs from parent to parent, so an atom riding on a member of a rigid group collects the
  // torsion and distance of its ride as well as the size and rotations of the group. The offset is
  // that of the atom itself at each level. The atom at the top, which follows no other, then
  // supplies the translation.
  while (const std::optional<RidingLink>& link = parameters.atoms[root].riding_link) {
    add_group_motions(terms, model, parameters, *link, model.position(atom));
    root = owner_of(link->parent);
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (const std::optional<Term> term = coded_term(model.atoms[root], parameters.atoms[root], axis)) {
      add_motion(terms, term->parameter, term->coefficient * Eigen::Vector3d::Unit(axis));
    }
  }
  return terms;
}

}  // namespace

std::vector<ConstraintTerms> constraint_terms(const Model& model, const ParameterList& parameters) {
  std::vector<ConstraintTerms> terms(model.atoms.size());
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    terms[i].coordinates = coordinate_terms(model, parameters, i);
    for (std::size_t q = quantity::sof; q < model.atoms[i].quantity_count(); ++q) {
      const AtomIndex owner = parameters.atoms[i].partner_for(q).value_or(i);
      terms[i].scalars[q] = coded_term(model.atoms[owner], parameters.atoms[owner], q);
    }
  }
  return terms;
}

void SparseRow::add(ParameterNumber parameter, double derivative) {
  const auto known = std::ranges::find(entries_, parameter, &Term::parameter);
  if (known == entries_.end()) {
    entries_.push_back({parameter, derivative});
  } else {
    known->coefficient += derivative;
  }
}

void SparseRow::add_coordinates(AtomRef atom, const Eigen::Vector3d& gradient) {
  Eigen::Vector3d by_source = gradient;
  // A copy stands at Rx + t, so the gradient by the source atom's x is the transpose of R times
  // the gradient by the copy's position.
  if (atom.is_copy()) by_source = model_.equivalent_atoms[atom.index()].op.rotation.transpose() * gradient;
  for (const CoordinateTerm& term : atom_terms_[model_.source_index(atom)].coordinates) {
    add(term.parameter, by_source.dot(term.motion));
  }
}

void SparseRow::add_scalar(AtomIndex atom, std::size_t quantity, double derivative) {
  if (const std::optional<Term>& term = atom_terms_[atom].scalars[quantity]) {
    add(term->parameter, derivative * term->coefficient);
  }
}

void SparseRow::prune(double threshold) {
  std::erase_if(entries_,
                [threshold](const Term& entry) { return std::abs(entry.coefficient) <= threshold; });
}

}  // namespace korvan
