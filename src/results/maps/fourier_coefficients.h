#pragma once

#include <complex>
#include <span>
#include <string_view>
#include <vector>

#include "results/fcf/merged_reflections.h"
#include "results/refined_structure.h"

namespace korvan {

/// The codes of FMAP.
enum class MapKind { difference = 2, observed = 3, doubled_difference = 4, sim_weighted = 5, sharpened = 6 };

/// Its coefficients as the listing names them, such as "Fo-Fc".
std::string_view map_name(MapKind kind);

struct FourierCoefficient {
  Miller hkl;
  std::complex<double> value;
};

/// The series of a map: ρ(x) = (f000 + Σ value·exp(-2πi hkl·x))/V, summed over the coefficients with all
/// their equivalents and Friedel opposites.
struct FourierSeries {
  double f000 = 0;
  std::vector<FourierCoefficient> coefficients;
};

FourierSeries fourier_series(const RefinedStructure& structure, MapKind kind,
                             std::span<const MergedReflection> merged);

}  // namespace korvan
