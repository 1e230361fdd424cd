#pragma once

#include "model/outcome.h"

namespace korvan {

/// The root of the correlation between the normalised Fo² and Fc²; 0 where that is negative.
struct SigmaA {
  double test_set = 0;
  double working_set = 0;
};

SigmaA sigma_a(const Outcome& outcome);

}  // namespace korvan
