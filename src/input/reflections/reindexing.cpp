/*
 * Applies index matrices to reflections and builds the matrices of twin domains, keeping no state
 * between calls.
 */
#include "input/reflections/reindexing.h"

#include <algorithm>

#include "input/reflections/block_builder.h"
#include "run/numbers.h"

namespace korvan {

std::optional<Miller> reindexed(const Matrix3& matrix, const Miller& hkl) {
  // No crystal has such indices, and the symmetry operators could not be applied to them in integers.
  constexpr double absurd_index = 1e6;
  const Eigen::Vector3d exact = matrix * hkl.as_vector();
  // The test is negated so that a NaN is refused too, before the rounding to integers.
  if (!(exact.lpNorm<1>() < absurd_index)) return std::nullopt;

  const Miller whole = {rounded(exact.x()), rounded(exact.y()), rounded(exact.z())};
  if ((exact - whole.as_vector()).lpNorm<1>() > 0.01) return std::nullopt;
  return whole;
}

std::vector<TwinComponent> twin_components(const std::optional<TwinLaw>& twin) {
  std::vector<TwinComponent> components(1);
  if (!twin) return components;

  check_group_size(static_cast<std::size_t>(twin->component_count));
  for (int number = 2; number <= twin->component_count; ++number) {
    TwinComponent component = {number, twin->matrix * components.back().matrix};
    // Each matrix is the law times the one before, but the second half starts afresh from the
    // inversion: four components get I, M, -I and -M, and are returned in the order 4, 3, 2, 1.
    if (twin->with_inversion && number == twin->component_count / 2 + 1) {
      component.matrix = -Matrix3::Identity();
    }
    components.push_back(component);
  }
  std::ranges::reverse(components);
  return components;
}

}  // namespace korvan
