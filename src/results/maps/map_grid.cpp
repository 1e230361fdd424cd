#include "results/maps/map_grid.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

constexpr int short_row = 53;
constexpr int long_row = 103;

/// The stretch of a cell axis that an asymmetric unit takes.
struct Range {
  double start = 0;
  double extent = 1;
};

using Box = std::array<Range, 3>;

/// How far `op` shifts the coordinate along `axis`, within one cell. Nothing when it mixes other coordinates
/// into that one, as a threefold axis does: such an operation cannot shorten a box.
std::optional<double> shift_along(const SymmetryOperator& op, int axis) {
  for (const int other : {(axis + 1) % 3, (axis + 2) % 3}) {
    if (std::abs(op.rotation(axis, other)) > 0.01) return std::nullopt;
  }
  return op.translation[axis] - std::floor(op.translation[axis] + 0.001);
}

bool leaves_unchanged(const SymmetryOperator& op, int axis) {
  const std::optional<double> shift = shift_along(op, axis);
  return shift && std::abs(*shift) <= 0.01 && op.rotation(axis, axis) >= 0.5;
}

/// The shortest translation along the axis, or half of it from a point at which the axis is reversed.
Range unique_range(const std::vector<SymmetryOperator>& operations, int axis) {
  double translation = 1;
  std::optional<double> reversal;
  for (const SymmetryOperator& op : operations) {
    const std::optional<double> shift = shift_along(op, axis);
    if (!shift || leaves_unchanged(op, axis)) continue;
    if (op.rotation(axis, axis) < 0) {
      reversal = std::min(reversal.value_or(1), *shift);
    } else {
      translation = std::min(translation, *shift);
    }
  }
  return reversal ? Range{*reversal / 2, translation / 2} : Range{0, translation};
}

/// Each axis in turn is restricted by the operations that leave the axes before it unchanged.
Box asymmetric_unit(std::vector<SymmetryOperator> operations, const std::array<int, 3>& order) {
  Box box;
  for (const int axis : order) {
    box[axis] = unique_range(operations, axis);
    std::erase_if(operations, [axis](const SymmetryOperator& op) { return !leaves_unchanged(op, axis); });
  }
  return box;
}

/// The choice of a box and a section axis for rows of one length. Spacings are in hundredths of an Å.
class GridChooser {
 public:
  GridChooser(const Model& model, double sin2theta_max)
      : model_(model),
        target_spacing_(16 * model.wavelength *
                        squared((model.cell.angles() * radians(1)).array().sin().minCoeff()) /
                        std::sqrt(sin2theta_max)) {}

  /// The grid that covers the smallest volume and, of those, has its spacing nearest the target.
  MapGrid best_grid(int row_length) const {
    constexpr std::array<int, 3> orders[] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0},
                                             {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    MapGrid best;
    double best_volume = std::numeric_limits<double>::infinity();
    double best_misfit = best_volume;
    for (const std::array<int, 3>& order : orders) {
      const Box box = asymmetric_unit(model_.symmetry.operations(), order);
      for (int axis = 0; axis < 3; ++axis) {
        const MapGrid grid = {section_axis(box, axis), plane_axis(box, (axis + 1) % 3, row_length),
                              plane_axis(box, (axis + 2) % 3, row_length)};
        const double volume = grid.columns.step * grid.rows.step * box[axis].extent;
        const double misfit = squared(excess_spacing(grid.columns)) + squared(excess_spacing(grid.rows));
        if (volume > best_volume + 0.001) continue;
        if (volume < best_volume - 0.009 || misfit <= best_misfit) {
          best = grid;
          best_misfit = misfit;
        }
        best_volume = volume;
      }
    }
    return best;
  }

  bool would_gain_from_long_rows(const MapGrid& grid) const {
    const double excess =
        std::max(0.0, excess_spacing(grid.columns)) + std::max(0.0, excess_spacing(grid.rows));
    return std::max(grid.columns.step, grid.rows.step) > 1 && excess >= target_spacing_;
  }

 private:
  GridAxis section_axis(const Box& box, int axis) const {
    const double extent = 100 * box[axis].extent;
    const int count = truncated(model_.cell.edges()[axis] * extent / target_spacing_ + 4.5);
    const double step = extent / (count - 3);
    return {axis, 100 * box[axis].start - step, step, count};
  }

  static GridAxis plane_axis(const Box& box, int axis, int row_length) {
    const double step = row_length == short_row && box[axis].extent >= 0.501 ? 2 : 1;
    return {axis, truncated(100.01 * box[axis].start) - step, step, row_length};
  }

  double excess_spacing(const GridAxis& axis) const {
    return axis.step * model_.cell.edges()[axis.cell_axis] - target_spacing_;
  }

  const Model& model_;
  double target_spacing_;
};

}  // namespace

Fractional MapGrid::position(double section, double row, double column) const {
  Fractional x;
  x[sections.cell_axis] = sections.coordinate(section);
  x[rows.cell_axis] = rows.coordinate(row);
  x[columns.cell_axis] = columns.coordinate(column);
  return x;
}

MapGrid given_grid(const Fmap& fmap, const Grid& grid) {
  const int axis = (std::abs(fmap.axis) - 1) % 3;
  const int row_length = fmap.sections < 0 ? long_row : short_row;
  const auto plane_axis = [&](int turns, double start, double step) {
    return GridAxis{(axis + (fmap.axis < 0 ? 3 - turns : turns)) % 3, start, step, row_length};
  };
  return {{axis, grid.first_section, grid.section_step, std::abs(fmap.sections)},
          plane_axis(1, grid.start_a, grid.step_a),
          plane_axis(2, grid.start_b, grid.step_b)};
}

MapGrid automatic_grid(const Model& model, double sin2theta_max) {
  const GridChooser chooser(model, sin2theta_max);
  const MapGrid grid = chooser.best_grid(short_row);
  return chooser.would_gain_from_long_rows(grid) ? chooser.best_grid(long_row) : grid;
}

void list_automatic_grid(TextFile& listing, int map_code, const MapGrid& grid) {
  const auto fields = [&](double GridAxis::*value) {
    return F<10, 3>(grid.sections.*value) + I<4>(rounded(grid.columns.*value)) +
           I<4>(rounded(grid.rows.*value));
  };
  listing.line("\n\n FMAP and GRID set by program\n");
  listing.line(" FMAP{}{}{}", I<4>(map_code), I<4>(grid.sections.cell_axis + 1),
               I<4>(grid.rows.count == long_row ? -grid.sections.count : grid.sections.count));
  listing.line(" GRID{}{}", fields(&GridAxis::start), fields(&GridAxis::step));
}

}  // namespace korvan
