/*
 * Writes the equation of each plane, its angle to the plane listed before it, and the deviations
 * of its atoms. Planes marked as coming from FLAT are passed over and do not take part in the
 * angles. A record is first turned so that its normal points outward, and the equation, normal and
 * deviations are then all taken from that turned copy. One relative cell error is worked out at
 * the start and widens the esds as they are printed.
 */
#include "results/tables/plane_listing.h"

#include <algorithm>

#include "model/labels.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The largest relative esd of the cell, which stands for the effect of them all.
double cell_error(const Model& model) {
  // Angle esds become comparable with relative edge esds once they are in radians. An edge of 10
  // with an esd of 0.002 gives 0.0002, an angle esd of 0.02 degrees gives 0.00035, so here the
  // angle decides.
  return std::max({0.0, model.cell_esd.edges.cwiseQuotient(model.cell.edges()).maxCoeff(),
                   radians(model.cell_esd.angles.maxCoeff())});
}

/// The plane with its normal pointing away from the origin.
MplaRecord facing_outward(MplaRecord plane) {
  // The deviations are measured along the normal, so they must change sign together with the
  // equation. The esds do not depend on the direction.
  if (plane.equation.back().value < 0) {
    for (GeometryPair& coefficient : plane.equation) coefficient.value = -coefficient.value;
    for (GeometryPair& deviation : plane.deviations) deviation.value = -deviation.value;
  }
  return plane;
}

std::string esd_field(const GeometryPair& quantity, double cell_error) {
  if (!quantity.esd) return "";
  // The two errors are independent and add as squares: an esd of 0.003 and a cell error of 0.0002
  // on a value of 10 give 0.0036. The cut at 9.999 keeps the number within its six columns.
  return " (" + F<6, 4>(std::min(9.999, std::hypot(*quantity.esd, cell_error * quantity.value))) + ')';
}

void list_equation(TextFile& listing, const MplaRecord& plane, double cell_error) {
  const auto& [x, y, z, distance] = plane.equation;
  // Signs are written apart from the magnitudes, as operators between the terms. The distance gets
  // none, because facing_outward() has made sure that it is not negative.
  const auto sign = [](const GeometryPair& term) { return term.value < 0 ? '-' : '+'; };
  const auto magnitude = [&](const GeometryPair& term) {
    return without_blanks(F<10, 4>(std::abs(term.value))) + esd_field(term, cell_error);
  };
  listing.line("\n {} {} x {} {} y {} {} z = {} \n", x.value < 0 ? "-" : "", magnitude(x), sign(y),
               magnitude(y), sign(z), magnitude(z), magnitude(distance));
}

/// A unit normal with rough esds of its components.
struct PlaneNormal {
  Eigen::Vector3d direction;
  std::optional<Eigen::Vector3d> esds;
};

PlaneNormal normal_of(const UnitCell& cell, const MplaRecord& plane) {
  const auto& [x, y, z, distance] = plane.equation;
  // The coefficients multiply crystal coordinates, so the transposed inverse matrix turns them
  // into a Cartesian vector. It is not normalised here: its unit length rests on the scale of the
  // equation.
  PlaneNormal normal{cell.inverse_ortho_matrix().transpose() * Eigen::Vector3d(x.value, y.value, z.value)};
  if (x.esd) {
    const Eigen::Vector3d esds(*x.esd, y.esd.value_or(0), z.esd.value_or(0));
    // Only the diagonal of the matrix is used, which leaves out the mixing of the axes in an
    // oblique cell. That is why the esds are rough.
    normal.esds = esds.cwiseQuotient(cell.ortho_matrix().diagonal());
  }
  return normal;
}

void list_angle_between(TextFile& listing, const PlaneNormal& a, const PlaneNormal& b, double cell_error) {
  const double sine = a.direction.cross(b.direction).norm();
  // The absolute cosine keeps the angle between 0 and 90 degrees, so 150 is shown as 30. Unlike
  // acos, atan2 stays accurate for nearly parallel planes.
  const double angle = degrees(std::atan2(sine, std::abs(a.direction.dot(b.direction))));
  if (!a.esds || !b.esds) {
    listing.line(" Angle to previous plane ={}\n", F<6, 2>(angle));
    return;
  }
  // First-order variance of the scalar product, with the components taken as independent.
  const double cosine_variance =
      a.esds->cwiseProduct(b.direction).squaredNorm() + b.esds->cwiseProduct(a.direction).squaredNorm();
  // Close to degrees(1)²/sin², but finite for parallel planes.
  const double sensitivity = 4000 / (squared(sine) + 0.2);
  const double esd = std::sqrt(sensitivity * cosine_variance + squared(degrees(cell_error)));
  listing.line(" Angle to previous plane (with approximate esd) ={} ({} )\n", F<6, 2>(angle),
               F<5, 2>(std::min(99.99, esd)));
}

void list_deviations(TextFile& listing, const Model& model, const MplaRecord& plane, double cell_error) {
  double sum_of_squares = 0;
  for (std::size_t i = 0; i < plane.atoms.size(); ++i) {
    const GeometryPair& deviation = plane.deviations[i];
    // The atoms that define the plane stand first. Those after them are listed with their
    // deviations but do not enter the rms value.
    const bool defining = i < plane.defining_count;
    if (defining) sum_of_squares += squared(deviation.value);
    listing.line(" {}{}{}  {}", defining ? '*' : ' ', F<10, 4>(deviation.value),
                 esd_field(deviation, cell_error), atom_label(model, plane.atoms[i]));
  }
  listing.line("\n Rms deviation of fitted atoms ={}\n",
               F<9, 4>(std::sqrt(sum_of_squares / static_cast<double>(plane.defining_count))));
}

}  // namespace

void list_planes(TextFile& listing, const Model& model, std::span<const MplaRecord> planes) {
  const double error = cell_error(model);
  std::optional<PlaneNormal> previous;
  for (const MplaRecord& record : planes) {
    // Skipped before `previous` is touched, so an angle refers to the last plane that was listed.
    if (record.from_flat) continue;
    // An empty `previous` also marks that the heading has not been written yet.
    if (!previous) {
      listing.line("\n\n\n Least-squares planes (x,y,z in crystal coordinates) and deviations from them");
      listing.line(" (* indicates atom used to define plane)");
    }
    const MplaRecord plane = facing_outward(record);
    const PlaneNormal normal = normal_of(model.cell, plane);
    list_equation(listing, plane, error);
    if (previous) list_angle_between(listing, *previous, normal, error);
    list_deviations(listing, model, plane, error);
    previous = normal;
  }
}

}  // namespace korvan
