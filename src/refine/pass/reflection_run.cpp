/*
 * Prepares the model and the reflections for the single-precision kernels and gives access to the
 * structure factors they produce. Reflections are gathered into twin groups and these into runs.
 * Evaluating a run packs its groups side by side into the lanes of bundles, with one bundle for
 * each member position. After that, structure factors can be read by group and member, and
 * gradients can be written back into the same lanes for the differentiation. Both refer to the run
 * evaluated last.
 */
#include "refine/pass/reflection_run.h"

#include <algorithm>

#include "run/numbers.h"

namespace korvan {
namespace {

template <std::size_t size, typename Values>
std::array<float, size> in_single_precision(const Values& values) {
  // Places without a value stay zero. There must be no more values than size, as the copy does not
  // check.
  std::array<float, size> result{};
  std::ranges::transform(values, result.begin(), [](double value) { return static_cast<float>(value); });
  return result;
}

/// Centring and inversion are not summed over: they multiply every scattering factor.
double lattice_count(const Model& model) {
  return static_cast<double>(model.symmetry.lattice_translations().size());
}

// The multiplier scales the amplitudes and constants but not b, which stands in the exponent. The
// real dispersion does not vary with the angle, so it is joined to c.
Gaussians gaussians(const ScatteringType& type, double multiplier) {
  return {
      in_single_precision<4>(Eigen::Vector4d(multiplier * Eigen::Vector4d::Map(type.form_factor.a.data()))),
      in_single_precision<4>(type.form_factor.b),
      static_cast<float>(multiplier * (type.form_factor.c + type.dispersion.real)),
      static_cast<float>(multiplier * type.dispersion.imaginary)};
}

IndexRotation index_rotation(const SymmetryOperator& op) {
  return {{in_single_precision<3>(op.rotation.row(0)), in_single_precision<3>(op.rotation.row(1)),
           in_single_precision<3>(op.rotation.row(2))},
          in_single_precision<3>(op.translation)};
}

Scatterer scatterer(const UnitCell& cell, const AtomRecord& atom) {
  std::array<float, 6> exponent = exponent_factors(cell, atom.anisotropic);
  // For an isotropic atom the factors after the first are zero, so only its first displacement
  // value has an effect. A value of 0.05 gives -8π²·0.05 ≈ -3.95.
  for (std::size_t i = 0; i < exponent.size(); ++i)
    exponent[i] *= static_cast<float>(atom.current_values[quantity::u11 + i]);
  return {kernel_position(atom.position()), static_cast<float>(atom.occupancy()), exponent,
          static_cast<unsigned>(atom.scattering_type), atom.anisotropic};
}

}  // namespace

// The groups are views into the given reflections, which must outlive them. Reflections after the
// last ends_group mark belong to no group.
std::vector<TwinGroup> twin_groups(std::span<const ReflectionRecord> reflections) {
  std::vector<TwinGroup> groups;
  groups.reserve(reflections.size());
  for (std::size_t first = 0, i = 0; i < reflections.size(); ++i) {
    if (!reflections[i].ends_group) continue;
    groups.push_back(reflections.subspan(first, i + 1 - first));
    first = i + 1;
  }
  return groups;
}

std::vector<std::span<const TwinGroup>> cut_into_runs(std::span<const TwinGroup> groups) {
  std::vector<std::span<const TwinGroup>> runs;
  for (std::size_t first = 0; first < groups.size(); first += longest_run) {
    runs.push_back(groups.subspan(first, std::min(longest_run, groups.size() - first)));
  }
  return runs;
}

// The order of this list fixes the numbering of the scatterers, which the row plan shares.
std::vector<AtomIndex> scattering_atoms(const Model& model) {
  std::vector<AtomIndex> atoms;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (!model.atoms[i].omitted) atoms.push_back(i);
  }
  return atoms;
}

ScatteringModel scattering_model(const Model& model, std::span<const AtomIndex> atoms) {
  ScatteringModel scattering{.centrosymmetric = model.symmetry.centrosymmetric()};
  for (const AtomIndex i : atoms) scattering.scatterers.push_back(scatterer(model.cell, model.atoms[i]));
  // The types keep their order in the model, because scatterers refer to them by number and the
  // Laue correction uses the same index.
  for (const ScatteringType& type : model.scattering_types)
    scattering.types.push_back(gaussians(type, lattice_count(model)));
  for (const SymmetryOperator& op : model.symmetry.operators())
    scattering.operators.push_back(index_rotation(op));
  return scattering;
}

std::array<float, 6> exponent_factors(const UnitCell& cell, bool anisotropic) {
  if (!anisotropic) return {static_cast<float>(-eight_pi_squared)};
  return in_single_precision<6>(Vector6(-2 * pi * pi * cell.recip_products()));
}

std::array<float, 3> kernel_position(const Fractional& position) {
  // Whole cells can be taken off a position since they do not change the phase for integer
  // indices. Smaller coordinates lose less when rounded to float.
  return in_single_precision<3>(nearest_lattice_difference(position));
}

void ReflectionRun::evaluate(std::span<const TwinGroup> groups) {
  bundle_count_ = 0;
  for (std::size_t place = 0; place < groups.size(); place += bundle_size) {
    const std::span<const TwinGroup> bundled =
        groups.subspan(place, std::min(bundle_size, groups.size() - place));
    const std::size_t most_members = std::ranges::max(bundled, {}, &TwinGroup::size).size();
    // Member m of these groups is found m bundles after this one. Groups of 1, 3 and 2 members
    // need three bundles, and the lane of the first is blank in the last two.
    first_bundles_[place / bundle_size] = bundle_count_;
    for (std::size_t member = 0; member < most_members; ++member) evaluate_bundle(bundled, member, place);
  }
}

void ReflectionRun::evaluate_bundle(std::span<const TwinGroup> groups, std::size_t member,
                                    std::size_t place) {
  // Bundles are reused from run to run and added only when a run needs more. Adding one may move
  // the others, so no reference to a bundle may be held across this call.
  if (bundle_count_ == bundles_.size()) bundles_.emplace_back();
  ReflectionBundle& bundle = bundles_[bundle_count_++];
  bundle.place = place;
  // Blank lanes never receive a gradient. Without this reset they would carry one over from an
  // earlier run into the derivatives.
  bundle.by_a = bundle.by_b = {};

  const auto reflection_in = [&](std::size_t lane) {
    return lane < groups.size() && member < groups[lane].size() ? groups[lane][member] : ReflectionRecord();
  };
  for (std::size_t lane = 0; lane < bundle_size; ++lane) {
    const ReflectionRecord reflection = reflection_in(lane);
    bundle.indices[0][lane] = static_cast<float>(reflection.hkl.h);
    bundle.indices[1][lane] = static_cast<float>(reflection.hkl.k);
    bundle.indices[2][lane] = static_cast<float>(reflection.hkl.l);
    bundle.s_squared[lane] = static_cast<float>(reflection.s_squared);
  }
  // The Laue correction changes the tabulated scattering factors, so it must come after the tables
  // and before the sum over the scatterers.
  tabulate(bundle, scattering_);
  for (std::size_t lane = 0; lane < groups.size(); ++lane)
    apply_laue_tables(bundle, lane, reflection_in(lane).wavelength);
  sum_scatterers(bundle, scattering_);
}

void ReflectionRun::apply_laue_tables(ReflectionBundle& bundle, std::size_t lane, double wavelength) const {
  for (std::size_t i = 0; i < model_.scattering_types.size(); ++i) {
    const ScatteringType& type = model_.scattering_types[i];
    if (type.laue_table.empty()) continue;
    const Dispersion dispersion = type.dispersion_at(wavelength);
    ReflectionBundle::ScatteringFactor& f = bundle.scattering_factors[i];
    // The table already contains the fixed real dispersion, so only the difference is added. With
    // a fixed value of -1, -3 at this wavelength and a lattice count of 2, that is -4. The
    // imaginary part consists of dispersion alone and is replaced.
    f.real[lane] += static_cast<float>(lattice_count(model_) * (dispersion.real - type.dispersion.real));
    f.imaginary[lane] = static_cast<float>(lattice_count(model_) * dispersion.imaginary);
  }
}

// For -h the sines change sign and the cosines do not. One evaluation thus yields both F(h) = even
// + odd and F(-h) = even - odd.
StructureFactor ReflectionRun::structure_factor(std::size_t group, std::size_t member) const {
  const ReflectionBundle& bundle = bundles_[first_bundles_[group / bundle_size] + member];
  const std::size_t lane = group % bundle_size;
  const std::complex<double> even(bundle.real_cos[lane], bundle.imaginary_cos[lane]);
  const std::complex<double> odd(-bundle.imaginary_sin[lane], bundle.real_sin[lane]);
  return {even + odd, even - odd};
}

void ReflectionRun::set_gradient(std::size_t group, std::size_t member, std::complex<double> gradient) {
  ReflectionBundle& bundle = bundles_[first_bundles_[group / bundle_size] + member];
  bundle.by_a[group % bundle_size] = static_cast<float>(gradient.real());
  bundle.by_b[group % bundle_size] = static_cast<float>(gradient.imag());
}

}  // namespace korvan
