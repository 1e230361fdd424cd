#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "run/text_file.h"

namespace korvan {

/// The columns of the summary, in its order.
enum class RestraintType { bump, dfix, dang, same, chiv_zero, chiv_nonzero, flat, delu, simu, isor, sump };

/// The instruction by which the listing names a term.
std::string_view restraint_name(RestraintType type);

/// How many terms of each type a pass has, and how well they are met.
class RestraintStats {
 public:
  void add(RestraintType type, double deviation, double sigma) {
    Sums& sums = sums_[static_cast<std::size_t>(type)];
    ++sums.count;
    sums.squared_sigmas += sigma * sigma;
    sums.squared_deviations += deviation * deviation;
  }

  void write_summary(TextFile& listing, int cycle_counter) const;

 private:
  struct Sums {
    double count = 0;
    double squared_sigmas = 0;
    double squared_deviations = 0;
  };

  std::array<Sums, static_cast<std::size_t>(RestraintType::sump) + 1> sums_;
};

}  // namespace korvan
