#pragma once

// Structure factors and their derivatives in single precision. The derivatives of a whole block would not fit
// in cache, so the sums come first, and the terms are worked out a second time for the derivatives.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "kernels/bundle.h"

namespace korvan {

/// A point that scatters. Its displacement factor is exp(Σ exponent·(hh, kk, ll, kl, hl, hk)), or
/// exp(exponent[0]·s²) when it is isotropic.
struct Scatterer {
  std::array<float, 3> position{};
  float occupancy = 0;
  std::array<float, 6> exponent{};
  unsigned type = 0;
  bool anisotropic = false;
};

/// Σ a·exp(-b·s²) + c, and an imaginary part that is the same at all angles.
struct Gaussians {
  std::array<float, 4> a{};
  std::array<float, 4> b{};
  float c = 0;
  float imaginary = 0;
};

struct IndexRotation {
  std::array<std::array<float, 3>, 3> rotation{};
  std::array<float, 3> translation{};
};

/// All that the structure factor of a reflection depends on.
struct ScatteringModel {
  std::vector<Scatterer> scatterers;
  std::vector<Gaussians> types;
  std::vector<IndexRotation> operators;
  bool centrosymmetric = false;  ///< the inverted operators are left out, so only the cosine terms count
};

/// A bundle of reflections with the tables that all scatterers share.
struct ReflectionBundle {
  struct Image {
    std::array<BundleValues, 3> indices;   ///< hkl·R
    BundleValues phase;                    ///< hkl·t, in half turns
    std::array<BundleValues, 6> products;  ///< of the rotated indices
  };

  struct ScatteringFactor {
    BundleValues real;
    BundleValues imaginary;
  };

  // Given by the caller.
  std::array<BundleValues, 3> indices{};
  BundleValues s_squared{};
  std::size_t place = 0;  ///< of its first reflection in the run; the bundles of twin components share one

  // From tabulate().
  std::vector<Image> images;                         ///< by operator
  std::vector<ScatteringFactor> scattering_factors;  ///< by type

  // From sum_scatterers(): Σ f·T·cos φ and so on. A = real_cos - imaginary_sin, B = real_sin + imaginary_cos.
  BundleValues real_cos{};
  BundleValues real_sin{};
  BundleValues imaginary_cos{};
  BundleValues imaginary_sin{};

  // Given by the caller before differentiate(): the derivatives, by A and B, of what is to be differentiated.
  BundleValues by_a{};
  BundleValues by_b{};
};

void tabulate(ReflectionBundle& bundle, const ScatteringModel& model);

void sum_scatterers(ReflectionBundle& bundle, const ScatteringModel& model);

/// By x, y, z, the occupancy and the six exponents; an isotropic scatterer has only the first of those.
using ScattererDerivatives = std::array<RunValues, 10>;

/// Bundles with the same place follow each other, and their derivatives are added. Those by the exponents are
/// multiplied by `exponent_factors`.
void differentiate(const Scatterer& scatterer, std::span<const ReflectionBundle> run, bool centrosymmetric,
                   const std::array<float, 6>& exponent_factors, ScattererDerivatives& derivatives);

/// Σ by_a·cos φ + by_b·sin φ over the reflections of a run and all their images, at a point of the cell.
float fourier_sum(std::span<const ReflectionBundle> run, const std::array<float, 3>& point);

}  // namespace korvan
