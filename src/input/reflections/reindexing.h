#pragma once

// New indices from the matrices of HKLF and TWIN. Each row of such a matrix gives one new index.

#include <optional>
#include <vector>

#include "model/miller.h"
#include "model/settings.h"

namespace korvan {

/// Nothing when the new indices are not whole numbers.
std::optional<Miller> reindexed(const Matrix3& matrix, const Miller& hkl);

/// A domain of a twin, with the matrix that gives its indices from those of the first.
struct TwinComponent {
  int number = 1;
  Matrix3 matrix = Matrix3::Identity();
};

/// In the order of a twin group, which ends with component 1. Without a twin law that is the only one.
std::vector<TwinComponent> twin_components(const std::optional<TwinLaw>& twin);

}  // namespace korvan
