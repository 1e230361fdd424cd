#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/outcome.h"
#include "model/settings.h"
#include "refine/pass/intensity.h"
#include "run/job.h"

namespace korvan {

/// The sums of R1 = Σ|Fo - Fc| / ΣFo.
struct AmplitudeSums {
  std::size_t count = 0;
  double differences = 0;
  double observed = 0;

  double r1() const { return differences / std::max(observed, 1e-8); }
  AmplitudeSums& operator+=(const AmplitudeSums& other);
};

/// "Strong" reflections have Fo² ≥ 2σ. "All" are the working and the suppressed ones.
struct FinalSums {
  AgreementSums all;
  AgreementSums strong;
  AmplitudeSums all_amplitudes;
  AmplitudeSums strong_amplitudes;
  AmplitudeSums test_amplitudes;
  AmplitudeSums strong_test_amplitudes;
  double largest_fc2 = 0;
  double largest_s_squared = 0;

  /// The normal equations of Fo² = p·|F(h)|² + q·(|F(-h)|² - |F(h)|²), whose q/p estimates the Flack
  /// parameter.
  Eigen::Matrix2d flack_matrix = Eigen::Matrix2d::Zero();
  Eigen::Vector2d flack_vector = Eigen::Vector2d::Zero();

  FinalSums& operator+=(const FinalSums& other);
};

struct FinalStructureFactors {
  std::vector<FinalReflectionBlock> blocks;
  FinalSums sums;
};

/// The structure factors of all reflections. For a twin it also writes the lines of LIST 7.
FinalStructureFactors final_structure_factors(Job& job, const Model& model, const Settings& settings,
                                              const ReflectionData& data);

}  // namespace korvan
