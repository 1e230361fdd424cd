#pragma once

// An atom's quantities are rarely parameters themselves. This gives their derivatives by the parameters,
// through free variables, special positions, shared values, riding atoms and rigid groups.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "kernels/sparse_rows.h"
#include "model/model.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// How far an atom moves for a shift of 1 in a parameter.
struct CoordinateTerm {
  ParameterNumber parameter = 0;
  Fractional motion;
};

struct ConstraintTerms {
  std::vector<CoordinateTerm> coordinates;  ///< no parameter twice

  /// By quantity, for the occupancy and the displacement parameters.
  std::array<std::optional<Term>, quantity::count> scalars;
};

/// The terms of every atom where it stands now.
std::vector<ConstraintTerms> constraint_terms(const Model& model, const ParameterList& parameters);

/// The derivatives of one value by the parameters, gathered from its derivatives by the atoms' quantities.
class SparseRow {
 public:
  SparseRow(const Model& model, std::span<const ConstraintTerms> terms) : model_(model), atom_terms_(terms) {}

  void clear() { entries_.clear(); }

  void add(ParameterNumber parameter, double derivative);

  /// `gradient` is by the fractional coordinates of `atom`, which may be a symmetry copy.
  void add_coordinates(AtomRef atom, const Eigen::Vector3d& gradient);

  /// For the occupancy or a displacement parameter.
  void add_scalar(AtomIndex atom, std::size_t quantity, double derivative);

  /// Drops the entries that have cancelled, or are no larger than `threshold`.
  void prune(double threshold);

  /// No parameter twice.
  std::span<const Term> entries() const { return entries_; }

 private:
  const Model& model_;
  std::span<const ConstraintTerms> atom_terms_;
  std::vector<Term> entries_;
};

}  // namespace korvan
