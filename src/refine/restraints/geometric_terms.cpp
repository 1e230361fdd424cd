/*
 * Turns restraints on distances and chiral volumes into terms for the collector. The measuring
 * functions supply a value with its gradients, which go into the row of derivatives. A target is
 * decoded first, because the number written may stand for a multiple of a free variable, which
 * then gets a derivative of its own. Restraints that only ask for equal distances or flatness need
 * no such target.
 */
#include "refine/restraints/geometric_terms.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "refine/geometry/measurement.h"

namespace korvan {
namespace {

/// What a distance or a volume should be: a number, or a multiple of a free variable.
struct Target {
  double value = 0;
  std::optional<Tied> tie;
};

Target decode_target(const Model& model, RestraintType type, double written) {
  const ParameterCode code = parameter_code(written);
  const Tied* tie = tied_to_free_variable(code);
  if (tie == nullptr) return {written};
  if (tie->free_variable >= model.free_variables.size()) {
    throw FatalError(fmt::format("UNSET FREE VARIABLE FOR {}", restraint_name(type)));
  }
  // Unlike the quantity of an atom, a target may well be a free variable above 5.
  const double variable = model.free_variables[tie->free_variable];
  // For a factor of 1.5 and a variable of 0.4 the target is 0.6, or with the complement 1.5 * (0.4
  // - 1) = -0.9.
  return {tie->factor * (tie->complement ? variable - 1 : variable), *tie};
}

template <std::size_t atom_count>
RestraintTerm restrain_to_target(TermCollector& terms, RestraintType type, double sigma,
                                 const Measurement<atom_count>& measurement, const Target& target) {
  const RestraintTerm term{type, std::max(sigma, least_target_sigma), measurement.value, target.value};
  DisagreementList& list = terms.disagreements();
  if (list.admits(term)) list.list_value_and_target(term, list.labels(measurement.atoms));
  terms.add(term, [&](SparseRow& row) {
    add_derivatives(row, terms.model().cell, measurement);
    // The deviation is value less target, hence the minus. The complement only shifts the target,
    // so the derivative is the same with it.
    if (target.tie) row.add(target.tie->free_variable, -target.tie->factor);
  });
  return term;
}

}  // namespace

void add_terms(TermCollector& terms, const DistanceRestraint& restraint) {
  // A distance of 0 or less is a lower limit by its size: -2.5 restrains only pairs that are not
  // farther apart than 2.5.
  const bool lower_limit = restraint.distance <= 0;
  // The type does not decide whether the distance is a limit: one listed as DANG is still passed
  // over when it is kept, but is not noted as a bump violation.
  const RestraintType type = restraint.dang || restraint.sigma <= 0 ? RestraintType::dang
                             : lower_limit                          ? RestraintType::bump
                                                                    : RestraintType::dfix;
  const Target target = decode_target(terms.model(), type, std::abs(restraint.distance));
  for (const auto& [a, b] : restraint.pairs) {
    const Measurement distance = measure_distance(terms.model(), a, b);
    if (lower_limit && distance.value > target.value) continue;
    const RestraintTerm term = restrain_to_target(terms, type, restraint.sigma, distance, target);
    if (type == RestraintType::bump) terms.note_violation(&ResidueViolations::bump, term, distance.atoms);
  }
}

void add_terms(TermCollector& terms, const EqualDistanceRestraint& restraint) {
  const Model& model = terms.model();
  const double sigma = std::max(restraint.sigma, least_similarity_sigma);
  std::vector<Measurement<2>> distances;
  distances.reserve(restraint.pairs.size());
  for (const auto& [a, b] : restraint.pairs) distances.push_back(measure_distance(model, a, b));

  // Each distance is compared with all others, so a large group must not weigh more for its size alone.
  const double redundancy = static_cast<double>(distances.size()) / 2;
  WorstTerm worst(terms.disagreements());
  for (auto earlier = distances.begin(); earlier != distances.end(); ++earlier) {
    for (auto later = earlier + 1; later != distances.end(); ++later) {
      const RestraintTerm term{RestraintType::same, sigma, later->value - earlier->value};
      const auto add_difference = [&](SparseRow& row) {
        add_derivatives(row, model.cell, *later);
        add_derivatives(row, model.cell, *earlier, -1);
      };
      // Four distances make 6 differences, of which 3 are independent; the redundancy of 2 is the
      // ratio of the two.
      terms.add(term, add_difference, redundancy);
      worst.consider(term, {earlier->atoms[0], earlier->atoms[1], later->atoms[0], later->atoms[1]});
    }
  }
  worst.list();
}

void add_terms(TermCollector& terms, const FlatRestraint& restraint) {
  const Model& model = terms.model();
  const double sigma = std::max(restraint.sigma, least_similarity_sigma);
  const std::vector<AtomRef>& atoms = restraint.atoms;
  WorstTerm worst(terms.disagreements());
  // The first three atoms define the plane, and each later one gives a volume that is zero when it
  // lies there. So 6 atoms make 3 terms, and fewer than 4 make none.
  for (std::size_t k = 3; k < atoms.size(); ++k) {
    const Measurement volume = measure_volume(model, atoms[0], {atoms[1], atoms[2], atoms[k]});
    const RestraintTerm term{RestraintType::flat, sigma, volume.value};
    terms.add(term, [&](SparseRow& row) { add_derivatives(row, model.cell, volume); });
    worst.consider(term, volume.atoms);
  }
  worst.list();
}

void add_terms(TermCollector& terms, const ChiralRestraint& restraint) {
  // Chooses the column of the summary; the sign of the volume is kept for the target, unlike that
  // of a distance.
  const bool planar = std::abs(restraint.volume) < 1e-4;
  const RestraintType type = planar ? RestraintType::chiv_zero : RestraintType::chiv_nonzero;
  const Measurement volume = measure_volume(terms.model(), restraint.centre, restraint.neighbours);
  restrain_to_target(terms, type, restraint.sigma, volume,
                     decode_target(terms.model(), type, restraint.volume));
}

}  // namespace korvan
