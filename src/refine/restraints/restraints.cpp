/*
 * Evaluates the restraints of one pass in a fixed order and returns their weighted rows. The
 * active block decides which groups take part: coordinates, displacements or both, while sums of
 * variables always do. Anti-bumping terms come first and are found afresh from the current
 * positions; the others come from the restraint list. All of them go through one `TermCollector`,
 * whose `finish` hands over the result.
 */
#include "refine/restraints/restraints.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/labels.h"
#include "refine/restraints/close_contacts.h"
#include "refine/restraints/displacement_terms.h"
#include "refine/restraints/geometric_terms.h"
#include "refine/restraints/term_collector.h"

namespace korvan {
namespace {

void add_anti_bumping_term(TermCollector& terms, const CloseContact& contact, double sigma) {
  const Model& model = terms.model();
  const std::array<AtomRef, 2> atoms = {contact.partner, contact.atom};
  // Points from the image to the partner. The operator already holds the lattice translation, so
  // the difference is not reduced again.
  const Cartesian from_image =
      model.cell.orthogonalize(model.position(contact.partner) - contact.op(model.position(contact.atom)));
  const RestraintTerm term{RestraintType::bump, std::max(sigma, least_target_sigma), from_image.norm(),
                           contact.least_distance};

  DisagreementList& list = terms.disagreements();
  if (list.admits(term)) {
    const std::string symmetry = contact.across_symmetry ? " [ " + operator_text(contact.op) + " ]" : "";
    list.list_value_and_target(term, list.labels(atoms) + symmetry);
  }
  terms.add(term, [&](SparseRow& row) {
    // The gradient of a length is the unit vector along it. The atom moves its image through the
    // rotation of the operator, so its own gradient goes back through the transposed rotation,
    // with the opposite sign.
    const Eigen::Vector3d gradient = model.cell.fractional_gradient(from_image.normalized());
    row.add_coordinates(contact.partner, gradient);
    row.add_coordinates(contact.atom, -contact.op.rotation.transpose() * gradient);
  });
  terms.note_violation(&ResidueViolations::bump, term, atoms);
}

/// A sum ends before the first variable that is the overall scale or none at all. One that names a variable
/// which the job does not have is dropped.
void add_sum_term(TermCollector& terms, const SumRestraint& restraint) {
  const ParameterList& parameters = terms.pass().parameters;
  const std::span summands(restraint.terms.begin(),
                           std::ranges::find_if(restraint.terms, [](const SumRestraint::Term& summand) {
                             return summand.variable < 2;
                           }));

  RestraintTerm term{RestraintType::sump, std::max(restraint.sigma, least_target_sigma), 0, restraint.target};
  for (const auto& [coefficient, variable] : summands) {
    // Variables are numbered from 1, so the index into the list is one less.
    if (variable > std::ssize(parameters.overall_variables)) return;
    term.value += coefficient * parameters.overall_variables[variable - 1].value;
  }

  if (terms.disagreements().admits(term)) terms.disagreements().list_value_and_target(term, "");
  terms.add(term, [&](SparseRow& row) {
    for (const auto& [coefficient, variable] : summands) {
      // A variable without a parameter adds to the value of the sum but has no derivative.
      if (const auto parameter = parameters.overall_variables[variable - 1].parameter) {
        row.add(*parameter, coefficient * parameters[*parameter].unit);
      }
    }
  });
}

}  // namespace

RestraintTerms apply_restraints(Job& job, const RestraintList& restraints, const RestraintPass& pass) {
  const bool restrains_coordinates = pass.parameters.active_block != BlockKind::displacements;
  const bool restrains_displacements = pass.parameters.active_block != BlockKind::coordinates;
  TermCollector terms(job.listing, pass);

  // No value means no anti-bumping. The sign is a switch: at 0 or below, bonded images are spared
  // too, and only the size serves as sigma.
  if (const auto sigma = pass.settings.bump_sigma; sigma && restrains_coordinates) {
    job.time_profile.switch_to(Stage::anti_bumping);
    for (const CloseContact& contact : find_close_contacts(pass.model, *sigma <= 0)) {
      add_anti_bumping_term(terms, contact, std::abs(*sigma));
    }
  }

  job.time_profile.switch_to(Stage::apply_restraints);
  // The order of these loops is also the order of the lines in the listing.
  if (restrains_displacements) {
    for (const DisplacementPair& pair : restraints.ncsy_equal_u) add_similarity_terms(terms, pair);
  }
  for (const SumRestraint& sum : restraints.sump) add_sum_term(terms, sum);
  if (restrains_coordinates) {
    for (const DistanceRestraint& restraint : restraints.distances) add_terms(terms, restraint);
    for (const EqualDistanceRestraint& restraint : restraints.equal_distances) add_terms(terms, restraint);
    for (const FlatRestraint& restraint : restraints.flat) add_terms(terms, restraint);
    for (const ChiralRestraint& restraint : restraints.chiv) add_terms(terms, restraint);
  }
  if (restrains_displacements) {
    for (const DisplacementPair& pair : restraints.delu) add_rigid_bond_term(terms, pair);
    for (const DisplacementPair& pair : restraints.simu) add_similarity_terms(terms, pair);
    for (const IsotropyRestraint& restraint : restraints.isor) add_isotropy_terms(terms, restraint);
  }
  if (restraints.hope_trace) add_sum_term(terms, *restraints.hope_trace);
  // Moves the results out of the collector, so no term may follow.
  return terms.finish();
}

}  // namespace korvan
