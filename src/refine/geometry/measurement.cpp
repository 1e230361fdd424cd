#include "refine/geometry/measurement.h"

#include <cmath>

#include "run/numbers.h"

namespace korvan {
namespace {

/// Below this, the products that stand for the sine and the cosine of an angle are only rounding errors.
constexpr double negligible_product = 1e-10;

}  // namespace

Measurement<2> measure_distance(const Model& model, AtomRef a, AtomRef b) {
  const Cartesian bond = model.cell.orthogonalize(model.position(a) - model.position(b));
  const Cartesian direction = bond.normalized();
  return {{a, b}, bond.norm(), {direction, -direction}};
}

Measurement<3> measure_angle(const Model& model, AtomRef a, AtomRef vertex, AtomRef b) {
  const Cartesian origin = model.cartesian(vertex);
  const Cartesian to_a = model.cartesian(a) - origin;
  const Cartesian to_b = model.cartesian(b) - origin;
  const Cartesian normal = to_a.cross(to_b);
  const double sine = normal.norm();
  const double cosine = to_a.dot(to_b);

  Measurement<3> angle{{a, vertex, b}};
  if (sine + std::abs(cosine) < negligible_product) return angle;
  angle.value = degrees(std::atan2(sine, cosine));

  // Only symmetry or a constraint keeps an angle exactly straight, and then no parameter can bend it.
  if (sine < negligible_product) return angle;
  const Cartesian by_a = to_a.cross(normal) * degrees(1) / (sine * to_a.squaredNorm());
  const Cartesian by_b = normal.cross(to_b) * degrees(1) / (sine * to_b.squaredNorm());
  angle.gradients = {by_a, -by_a - by_b, by_b};
  return angle;
}

Measurement<4> measure_torsion(const Model& model, AtomRef a, AtomRef b, AtomRef c, AtomRef d) {
  const Cartesian near_arm = model.cartesian(a) - model.cartesian(b);
  const Cartesian axis = model.cartesian(b) - model.cartesian(c);
  const Cartesian far_arm = model.cartesian(d) - model.cartesian(c);
  const Cartesian near_normal = near_arm.cross(axis);
  const Cartesian far_normal = far_arm.cross(axis);
  const double sine = far_normal.cross(near_normal).dot(axis.normalized());
  const double cosine = near_normal.dot(far_normal);

  Measurement<4> torsion{{a, b, c, d}};
  if (std::abs(sine) + std::abs(cosine) < negligible_product) return torsion;
  torsion.value = degrees(std::atan2(sine, cosine));
  if (torsion.value < -179.995) torsion.value += 360;  // it would be printed as -180.00

  const Cartesian by_a = near_normal * -degrees(axis.norm()) / near_normal.squaredNorm();
  const Cartesian by_d = far_normal * degrees(axis.norm()) / far_normal.squaredNorm();
  const Cartesian leverage = (by_a * near_arm.dot(axis) + by_d * far_arm.dot(axis)) / axis.squaredNorm();
  torsion.gradients = {by_a, -by_a - leverage, leverage - by_d, by_d};
  return torsion;
}

Measurement<4> measure_volume(const Model& model, AtomRef centre, const std::array<AtomRef, 3>& others) {
  const Cartesian origin = model.cartesian(centre);
  const Cartesian u = model.cartesian(others[0]) - origin;
  const Cartesian v = model.cartesian(others[1]) - origin;
  const Cartesian w = model.cartesian(others[2]) - origin;
  const Cartesian by_u = v.cross(w);
  const Cartesian by_v = w.cross(u);
  const Cartesian by_w = u.cross(v);
  return {{centre, others[0], others[1], others[2]}, u.dot(by_u), {-by_u - by_v - by_w, by_u, by_v, by_w}};
}

}  // namespace korvan
