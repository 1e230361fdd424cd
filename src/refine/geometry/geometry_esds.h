#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/geometry_tables.h"
#include "refine/covariance.h"
#include "refine/geometry/measurement.h"
#include "refine/geometry/plane.h"
#include "run/numbers.h"

namespace korvan {

/// Carries the covariances of the parameters and the esds of the cell over to geometric values.
/// An esd is only ever raised, since with BLOC each cycle sees the errors of just some of the atoms.
class GeometryEsds {
 public:
  GeometryEsds(const Model& model, const ParameterList& parameters, const Covariance& covariance);
  GeometryEsds(const GeometryEsds&) = delete;
  GeometryEsds& operator=(const GeometryEsds&) = delete;

  /// A value gets no esd when constraints leave it no more than `negligible_esd`.
  template <std::size_t atom_count>
  void estimate(GeometryPair& pair, const Measurement<atom_count>& measurement, double negligible_esd) {
    row_.clear();
    add_derivatives(row_, model_.cell, measurement);
    const double esd = covariance_.esd(row_.entries());
    if (!deserves_esd(measurement.atoms, esd <= negligible_esd)) return;
    raise_esd(pair, squared(esd) + cell_variance(measurement.atoms, measurement.gradients));
  }

  /// For the equation and the deviations of a plane. The errors of the cell are left out.
  void estimate(MplaRecord& record, const Plane& plane);

 private:
  static void raise_esd(GeometryPair& pair, double variance);
  bool deserves_esd(std::span<const AtomRef> atoms, bool negligible) const;
  double cell_variance(std::span<const AtomRef> atoms, std::span<const Cartesian> gradients) const;

  const Model& model_;
  const ParameterList& parameters_;
  const Covariance& covariance_;
  std::vector<ConstraintTerms> constraint_terms_;
  std::vector<Matrix3> cell_errors_;  ///< how each independent esd of the cell changes its ortho_matrix
  SparseRow row_;
};

}  // namespace korvan
