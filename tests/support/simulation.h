#pragma once

// Crystals whose truth is known. The structure factors here are plain double-precision sums over all
// operations of the space group, and share no arithmetic with the program's kernels.

#include <complex>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "model/model.h"

namespace korvan::testing {

/// The model of an instruction text, as it is read: no constraints are applied and no hydrogen atoms placed,
/// except that a riding Uiso has its value.
Model read_model(std::string_view instructions);

/// With f' and f'', on the absolute scale.
std::complex<double> structure_factor(const Model& model, const Miller& hkl);

struct Simulation {
  double resolution = 0.9;  ///< the smallest d, in Å
  double scale = 1;         ///< Fo² = scale²·intensity
  double noise = 0.01;      ///< σ = noise·(Fo² + the mean Fo²/20); the errors are normal with that σ
  bool exact = false;       ///< gives the σ but adds no errors
  bool all_equivalents = false;  ///< the whole sphere instead of the unique reflections (Friedel mates apart)
  unsigned seed = 1;

  /// Takes the place of |F|², for twins, extinction and the like.
  std::function<double(const Miller&)> intensity;
};

/// From the standard normal distribution, and the same with every C++ library.
double normal_deviate(std::mt19937& random);

/// One line of a reflection file, with its line end. Large values lose decimals so that they fit their eight
/// columns.
std::string reflection_line(const Miller& hkl, double fo2, double sigma, int batch = 0);

/// The reflection file (HKLF 4) of `truth`, without systematic absences.
std::string simulate_reflections(const Model& truth, const Simulation& simulation = {});

}  // namespace korvan::testing
