#pragma once

#include <gtest/gtest.h>
#include <hwy/targets.h>

namespace korvan::testing {

/// Runs `check` once for each instruction set that the kernels were built for and this processor has.
template <typename Check>
void for_each_vector_target(Check check) {
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    SCOPED_TRACE(hwy::TargetName(target));
    hwy::SetSupportedTargetsForTest(target);
    check();
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace korvan::testing
