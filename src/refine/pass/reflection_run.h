#pragma once

// The bridge between the model and the structure-factor kernels.

#include <array>
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "kernels/structure_factors.h"
#include "model/model.h"
#include "model/reflections.h"

namespace korvan {

/// The components of one measurement. The last holds the measured values.
using TwinGroup = std::span<const ReflectionRecord>;

std::vector<TwinGroup> twin_groups(std::span<const ReflectionRecord> reflections);

/// Cuts `groups` into runs that the kernels can take.
std::vector<std::span<const TwinGroup>> cut_into_runs(std::span<const TwinGroup> groups);

/// The atoms that OMIT leaves in the structure factors.
std::vector<AtomIndex> scattering_atoms(const Model& model);

/// With one scatterer for each of `atoms`.
ScatteringModel scattering_model(const Model& model, std::span<const AtomIndex> atoms);

/// What turns the displacement parameters of an atom into the exponents of its scatterer.
std::array<float, 6> exponent_factors(const UnitCell& cell, bool anisotropic);

/// A position as the kernels take it. They lose the least precision near the origin.
std::array<float, 3> kernel_position(const Fractional& position);

struct StructureFactor {
  std::complex<double> of_reflection;
  std::complex<double> of_opposite;  ///< F(-h)
};

/// The structure factors of a run of twin groups. Each thread has one and uses it again and again.
class ReflectionRun {
 public:
  ReflectionRun(const Model& model, const ScatteringModel& scattering)
      : model_(model), scattering_(scattering) {}

  void evaluate(std::span<const TwinGroup> groups);

  StructureFactor structure_factor(std::size_t group, std::size_t member) const;

  /// Sets the derivatives by A and by B of whatever is to be differentiated. After evaluate() they are zero.
  void set_gradient(std::size_t group, std::size_t member, std::complex<double> gradient);

  std::span<const ReflectionBundle> bundles() const { return std::span(bundles_).first(bundle_count_); }

 private:
  void evaluate_bundle(std::span<const TwinGroup> groups, std::size_t member, std::size_t place);
  void apply_laue_tables(ReflectionBundle& bundle, std::size_t lane, double wavelength) const;

  const Model& model_;
  const ScatteringModel& scattering_;

  /// Groups are bundled side by side: first the bundle of their first members, then that of their second
  /// ones.
  std::vector<ReflectionBundle> bundles_;
  std::size_t bundle_count_ = 0;
  std::array<std::size_t, longest_run / bundle_size> first_bundles_{};
};

}  // namespace korvan
