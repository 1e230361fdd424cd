#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "model/miller.h"
#include "results/refined_structure.h"

namespace korvan {

/// The mean of a reflection's equivalents and Friedel opposites, on the absolute scale and without the
/// effects of dispersion and twinning.
struct MergedReflection {
  Miller hkl;
  double fo2 = 0;    ///< negative where the measurement is below its background
  double sigma = 0;  ///< of Fo²
  std::complex<double> f_calc;

  double fo() const { return std::sqrt(std::max(0.0, fo2)); }
  double fc() const { return std::sqrt(std::norm(f_calc)); }
};

/// The working reflections of the final pass that have a phase, in the order of their unique indices.
std::vector<MergedReflection> merge_for_fourier(const RefinedStructure& structure);

double merged_r1(const std::vector<MergedReflection>& merged);

}  // namespace korvan
