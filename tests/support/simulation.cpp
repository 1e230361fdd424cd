/*
 * Computes the diffraction of a known model and writes it as a reflection file with reproducible
 * noise. cell_contents spreads the atoms over all symmetry operations, and both ways of summing
 * start from that list: structure_factor takes one reflection directly, while simulate_reflections
 * goes by rows of constant k and l. The rows come from rows_to_measure, which guarantees that they
 * are not empty and ascend in h, as row_intensities needs. Intensities are computed in parallel,
 * and the noise is added afterwards in a fixed order.
 */
#include "support/simulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "input/instructions.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan::testing {
namespace {

std::complex<double> scattering_factor(const ScatteringType& type, double s_squared) {
  return {type.form_factor.at(s_squared) + type.dispersion.real, type.dispersion.imaginary};
}

/// An atom under one operation: it contributes occupancy·exp(-hᵀ·beta·h + 2πi·hᵀ·position).
struct AtomImage {
  std::size_t scattering_type = 0;
  double occupancy = 0;
  Fractional position;
  Matrix3 beta;

  std::complex<double> exponent(const Eigen::Vector3d& h) const {
    return {-h.dot(beta * h), two_pi * h.dot(position)};
  }
};

std::vector<AtomImage> cell_contents(const Model& model) {
  const Eigen::DiagonalMatrix<double, 3> reciprocal_edges(model.cell.reciprocal_edges());
  std::vector<AtomImage> images;
  for (const AtomRecord& atom : model.atoms) {
    if (atom.omitted) continue;
    const Vector6 u = atom.anisotropic ? atom.u_aniso() : atom.u_iso() * model.cell.isotropic_tensor();
    // Element ij is 2π²·a*i·a*j·Uij, so that the exponent needs only the indices. An isotropic U
    // is first written as a tensor and then takes the same path.
    const Matrix3 beta = 2 * pi * pi * (reciprocal_edges * symmetric_matrix(u) * reciprocal_edges);
    // The translation of an operation acts on the position alone; beta is turned by the rotation
    // on both sides.
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      images.push_back({atom.scattering_type, atom.occupancy(), op(atom.position()),
                        op.rotation * beta * op.rotation.transpose()});
    }
  }
  return images;
}

/// Reflections with the same k and l, by ascending h.
using Row = std::vector<Miller>;

/// |F|² along a row. The exponent of a term is quadratic in h, so each term follows from the one before by
/// two multiplications, which is what makes large structures affordable.
std::vector<double> row_intensities(const Model& model, const std::vector<AtomImage>& images,
                                    const Row& row) {
  // A row may have gaps where reflections are absent, but the recurrence has to step through every
  // h. With h = -4, -2, 0 and 2 the length is 7.
  const auto length = static_cast<std::size_t>(row.back().h - row.front().h + 1);
  const Eigen::Vector3d start = row.front().as_vector();
  // The sums are kept by scattering type, so that the form factor is applied once per type and
  // reflection and not once per atom.
  std::vector<std::vector<std::complex<double>>> sums(model.scattering_types.size());
  for (auto& type_sums : sums) type_sums.resize(length);
  for (const AtomImage& image : images) {
    std::complex<double> term = image.occupancy * std::exp(image.exponent(start));
    std::complex<double> ratio =
        std::exp(image.exponent(start + Eigen::Vector3d::UnitX()) - image.exponent(start));
    // From h to h+1 the exponent changes by -beta11·(2h+1) and terms without h, so the ratio
    // itself shrinks by exp(-2·beta11) a step. From h = 0 with k = l = 0, the ratios exp(-b) and
    // exp(-3b) make exp(-4b) at h = 2, as b·h² demands.
    const double ratio_step = std::exp(-2 * image.beta(0, 0));
    for (std::complex<double>& sum : sums[image.scattering_type]) {
      sum += term;
      term *= ratio;
      ratio *= ratio_step;
    }
  }

  std::vector<double> intensities;
  for (const Miller& hkl : row) {
    std::complex<double> f;
    for (std::size_t type = 0; type < sums.size(); ++type) {
      f += scattering_factor(model.scattering_types[type], model.cell.s_squared(hkl)) *
           sums[type][static_cast<std::size_t>(hkl.h - row.front().h)];
    }
    // std::norm is the squared magnitude, not the magnitude.
    intensities.push_back(std::norm(f));
  }
  return intensities;
}

std::vector<Row> rows_to_measure(const Model& model, const Simulation& simulation) {
  const SpaceGroup& symmetry = model.symmetry;
  // The limit is on (sin θ/λ)² = (1/2d)², which is 0.309 for d = 0.9 Å. Without all_equivalents, a
  // reflection stays only if it is its own unique index, so that a set of equivalents is written
  // once.
  const auto wanted = [&](const Miller& hkl) {
    return hkl != Miller() && model.cell.s_squared(hkl) <= squared(0.5 / simulation.resolution) &&
           (simulation.all_equivalents ||
            symmetry.unique_index(hkl, symmetry.centrosymmetric()).hkl == hkl) &&
           !symmetry.absent_by_centring(hkl) && !symmetry.absent_by_symmetry(hkl);
  };
  // No index can exceed its cell edge divided by d, whatever the angles: 10 Å at 0.9 Å gives 11.
  const Eigen::Vector3i limits = (model.cell.edges() / simulation.resolution).unaryExpr(&truncated);
  std::vector<Row> rows;
  for (int l = -limits.z(); l <= limits.z(); ++l) {
    for (int k = -limits.y(); k <= limits.y(); ++k) {
      Row row;
      for (int h = -limits.x(); h <= limits.x(); ++h) {
        if (wanted({h, k, l})) row.push_back({h, k, l});
      }
      if (!row.empty()) rows.push_back(std::move(row));
    }
  }
  return rows;
}

/// With as many decimals as eight columns allow, up to four.
std::string intensity_field(double value) {
  // Takes the first width that fits: 12345.678 needs ten columns with four decimals and nine with
  // three, and so becomes 12345.68.
  for (int decimals = 4; decimals >= 0; --decimals) {
    const std::string field = fixed_field(value, 8, decimals);
    if (!field.starts_with('*')) return field;
  }
  // Leaves five digits before the exponent: 1.234567E12 has the exponent 12 - 4 = 8 and is written
  // as 12346E8.
  const int exponent = truncated(std::log10(std::abs(value))) - 4;
  return fmt::format("{:>8}", fmt::format("{}E{}", rounded(value / std::pow(10.0, exponent)), exponent));
}

}  // namespace

Model read_model(std::string_view instructions) {
  Job job;
  Model model = read_instructions(job, InputFile(std::string(instructions))).model;
  // The U of the last atom that does not ride. Riding atoms leave it alone, so several in
  // succession all refer to the same pivot: 0.05 with the factor 1.2 gives 0.06 for each.
  double pivot_u = 0;
  for (AtomRecord& atom : model.atoms) {
    if (const auto* riding = std::get_if<RidingU>(&atom.codes[quantity::u11])) {
      atom.current_values[quantity::u11] = riding->factor * pivot_u;
    } else {
      pivot_u = model.u_equivalent(atom);
    }
  }
  return model;
}

std::complex<double> structure_factor(const Model& model, const Miller& hkl) {
  std::vector<std::complex<double>> factors;
  for (const ScatteringType& type : model.scattering_types) {
    factors.push_back(scattering_factor(type, model.cell.s_squared(hkl)));
  }
  std::complex<double> f;
  for (const AtomImage& image : cell_contents(model)) {
    f += factors[image.scattering_type] * image.occupancy * std::exp(image.exponent(hkl.as_vector()));
  }
  return f;
}

double normal_deviate(std::mt19937& random) {
  // The half keeps the value strictly between 0 and 1, so the logarithm is never taken of 0.
  const auto uniform = [&random] { return (static_cast<double>(random()) + 0.5) / 0x1p32; };
  // The two draws stand in separate statements to fix their order, on which the sequence of
  // deviates depends.
  const double radius = std::sqrt(-2 * std::log(uniform()));
  return radius * std::cos(two_pi * uniform());
}

std::string reflection_line(const Miller& hkl, double fo2, double sigma, int batch) {
  return fmt::format("{}{}{}{}{}{}\n", I<4>(hkl.h), I<4>(hkl.k), I<4>(hkl.l), intensity_field(fo2),
                     intensity_field(sigma), batch == 0 ? "" : I<4>(batch));
}

std::string simulate_reflections(const Model& truth, const Simulation& simulation) {
  const std::vector<Row> rows = rows_to_measure(truth, simulation);
  const std::vector<AtomImage> images = cell_contents(truth);
  std::vector<std::vector<double>> intensities(rows.size());
  // Each pass of the loop writes only its own element of `intensities`. A caller's intensity
  // function is run by one thread, so it may keep state.
  const bool large = rows.size() * images.size() > 100'000;
#pragma omp parallel for schedule(dynamic) if (large && !simulation.intensity)
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (simulation.intensity) {
      for (const Miller& hkl : rows[i]) intensities[i].push_back(simulation.intensity(hkl));
    } else {
      intensities[i] = row_intensities(truth, images, rows[i]);
    }
  }

  double sum = 0;
  double count = 0;
  for (const std::vector<double>& row : intensities) {
    sum += std::accumulate(row.begin(), row.end(), 0.0);
    count += static_cast<double>(row.size());
  }
  const double scale = squared(simulation.scale);
  // Drawn in one thread and in row order, so that a seed gives the same file with any number of
  // threads.
  std::mt19937 random(simulation.seed);
  std::string file;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      // With noise 0.01, scale 1, intensity 100 and mean 200, σ is 0.01·(100 + 10) = 1.1. The mean
      // keeps σ above zero for a reflection without intensity. With no reflections at all, the
      // division by `count` is never reached.
      const double sigma = simulation.noise * scale * (intensities[i][j] + sum / count / 20);
      const double error = simulation.exact ? 0 : sigma * normal_deviate(random);
      file += reflection_line(rows[i][j], scale * intensities[i][j] + error, sigma);
    }
  }
  return file;
}

}  // namespace korvan::testing
