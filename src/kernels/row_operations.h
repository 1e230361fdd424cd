#pragma once

// Arithmetic on rows of values. Lengths are whole bundles.

#include <cstddef>
#include <span>

#include "kernels/bundle.h"

namespace korvan {

/// row = factor·other
void set_multiple(RunValues& row, float factor, const RunValues& other, std::size_t length);

/// row += factor·other
void add_multiple(RunValues& row, float factor, const RunValues& other, std::size_t length);

struct RowProducts {
  float with_first = 0;
  float with_second = 0;
  float with_itself = 0;
};

RowProducts dot_products(const RunValues& row, const RunValues& first, const RunValues& second,
                         std::size_t length);

}  // namespace korvan
