/*
 * Finds the symmetry operations that leave a position in place and turns them into relations
 * between its coordinates and between its tensor components. site_symmetry feeds each such
 * operation to two solvers: CoordinateRelations collects fixed values and straight lines,
 * TensorRelations eliminates components one at a time. The results are read only after the last
 * operation, and complete() has to run before the coordinate codes are taken.
 */
#include "refine/setup/site_symmetry.h"

#include <vector>

#include "run/numbers.h"

namespace korvan {
namespace {

/// The places of the coefficients that are not zero.
template <typename Row>
std::vector<int> nonzero_places(const Row& row) {
  std::vector<int> places;
  for (int i = 0; i < row.size(); ++i) {
    if (std::abs(row[i]) >= 0.01) places.push_back(i);
  }
  return places;
}

/// Solves the equations a·x = b of a site, each of which involves one or two coordinates.
class CoordinateRelations {
 public:
  // One coordinate gives a value, two give the later one as a line in the earlier. For a mirror
  // that swaps x and y, a = (-1, 1, 0) and b = 0 give y = 1·x + 0. An equation with three
  // coordinates is passed over.
  void add_equation(const Eigen::Vector3d& a, double b) {
    const std::vector<int> axes = nonzero_places(a);
    if (axes.size() == 1) fixed_[axes[0]] = b / a[axes[0]];
    if (axes.size() != 2) return;

    const int earlier = axes[0];
    const int later = axes[1];
    const Line line = {-a[earlier] / a[later], b / a[later]};
    std::optional<Line>& known = lines_[later][earlier];
    if (!known) {
      known = line;
    } else if (std::abs(known->slope - line.slope) >= 0.1 && !fixed_[earlier]) {
      // Two different lines meet in a point: y = x and y = -x + 1 give x = (1 - 0) / (1 + 1) =
      // 0.5.
      fixed_[earlier] = (line.offset - known->offset) / (known->slope - line.slope);
    }
  }

  /// Fixes the coordinates that are related to a fixed one.
  void complete() {
    constexpr std::array<std::array<int, 2>, 3> pairs = {{{0, 1}, {0, 2}, {1, 2}}};
    // The second round is needed when z fixes y through the last pair, because the pair of x and y
    // has been passed by then.
    for (int round = 0; round < 2; ++round) {
      for (const auto& [earlier, later] : pairs) {
        const std::optional<Line>& line = lines_[later][earlier];
        if (!line) continue;
        if (fixed_[earlier] && !fixed_[later]) fixed_[later] = line->slope * *fixed_[earlier] + line->offset;
        if (fixed_[later] && !fixed_[earlier])
          fixed_[earlier] = (*fixed_[later] - line->offset) / line->slope;
      }
    }
  }

  std::optional<SpecialPositionCode> code(int axis) const {
    if (fixed_[axis]) return SpecialPositionCode{*fixed_[axis]};
    for (int earlier = 0; earlier < axis; ++earlier) {
      if (const std::optional<Line>& line = lines_[axis][earlier])
        return SpecialPositionCode{line->offset, earlier, line->slope};
    }
    return std::nullopt;
  }

 private:
  struct Line {
    double slope = 0;
    double offset = 0;
  };

  std::array<std::optional<double>, 3> fixed_;
  std::array<std::array<std::optional<Line>, 2>, 3>
      lines_;  ///< a later coordinate in terms of an earlier one
};

/// Solves R·U·Rᵀ = U. Each component ends up free, zero, or a multiple of an earlier one that is free.
class TensorRelations {
 public:
  void add_rotation(const Matrix3& rotation) {
    Matrix6 change;
    for (int i = 0; i < 6; ++i) {
      const Vector6 unit = Vector6::Unit(i);
      change.col(i) = tensor_components(rotation * symmetric_matrix(unit) * rotation.transpose()) - unit;
    }
    // Each elimination empties a column for good, so there are six at most. The product is formed
    // anew each time, since the equations change with the components that are left.
    while (eliminate_one(change * in_terms_of_free_)) {
    }
  }

  std::optional<SpecialPositionCode> code(int component) const {
    const std::vector<int> free = nonzero_places(in_terms_of_free_.row(component));
    if (free.empty()) return SpecialPositionCode{};
    if (free[0] == component) return std::nullopt;
    return SpecialPositionCode{0, quantity::u11 + free[0], in_terms_of_free_(component, free[0])};
  }

 private:
  using Matrix6 = Eigen::Matrix<double, 6, 6>;

  /// Uses the first of the equations that involves only one or two free components.
  bool eliminate_one(const Matrix6& equations) {
    for (const auto& equation : equations.rowwise()) {
      const std::vector<int> involved = nonzero_places(equation);
      if (involved.empty() || involved.size() > 2) continue;
      const int last = involved.back();
      // α·Ua + β·Ub = 0 makes Ub = -α/β·Ua, so the column of Ub is folded into that of Ua: -U11 +
      // U22 = 0 gives U22 = U11. If only one component is involved, it has to be zero.
      if (involved.size() == 2) {
        in_terms_of_free_.col(involved[0]) -=
            equation[involved[0]] / equation[last] * in_terms_of_free_.col(last);
      }
      in_terms_of_free_.col(last).setZero();
      return true;
    }
    return false;
  }

  Matrix6 in_terms_of_free_ = Matrix6::Identity();
};

}  // namespace

SiteSymmetry site_symmetry(const Model& model, const Fractional& position, double tolerance) {
  SiteSymmetry site;
  CoordinateRelations coordinates;
  TensorRelations tensor;
  for (const SymmetryOperator& op : std::span(model.symmetry.operations()).subspan(1)) {
    const Fractional difference = op(position) - position;
    if (!(model.cell.squared_lattice_distance(difference) <= squared(tolerance))) continue;
    ++site.multiplicity;
    // From R·p + t = p + n follows (R - I)·p = n - t, with n the difference rounded to whole
    // cells. For -x and x = 0.499 the difference of -0.998 rounds to -1, and -2x = -1 puts x at
    // exactly 0.5.
    const Matrix3 change = op.rotation - Matrix3::Identity();
    for (int row = 0; row < 3; ++row)
      coordinates.add_equation(change.row(row), std::round(difference[row]) - op.translation[row]);
    tensor.add_rotation(op.rotation);
  }
  if (site.multiplicity == 1) return site;

  coordinates.complete();
  for (int axis = 0; axis < 3; ++axis) site.relations[axis] = coordinates.code(axis);
  for (int component = 0; component < 6; ++component)
    site.relations[quantity::u11 + component] = tensor.code(component);
  return site;
}

}  // namespace korvan
