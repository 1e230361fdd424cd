#pragma once

// What the instructions ask of the run, each setting with its default.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "model/coordinates.h"
#include "model/weighting_scheme.h"

namespace korvan {

enum class Method { full_matrix, conjugate_gradient };

/// L.S. or CGLS.
struct LeastSquares {
  Method method = Method::full_matrix;
  int cycles = 0;
  int isotropic_cycles = 0;  ///< a positive second number: the cycles before ANIS takes effect
  /// A negative second number, without its sign: every n-th reflection is set aside for the free R factor.
  /// With 1 it is those that the reflection file marks, with 0 none.
  int test_set_interval = 0;
  double extra_parameters = 0;  ///< taken off the degrees of freedom
  int vector_length_limit = 1256;

  bool full_matrix() const { return method == Method::full_matrix; }
  bool gives_esds() const { return full_matrix() && cycles > 0; }
};

/// STIR: the resolution limit of the first cycle and its step, in Å.
struct Stir {
  double resolution = 0;
  double step = 0.01;
};

struct Hklf {
  int code = 4;  ///< negative when the reflections follow in the instruction file
  double scale = 1;
  Matrix3 matrix = Matrix3::Identity();
  double sigma_factor = 1;
  int first_packed_index = 0;  ///< for condensed data
};

struct TwinLaw {
  Matrix3 matrix = -Matrix3::Identity();
  int component_count = 2;
  bool with_inversion = false;  ///< a negative N: the second half of the components are the first, inverted
  bool racemic = true;          ///< the matrix is the inversion, so the twin fraction is the Flack parameter
};

/// The reflections that SHEL and OMIT keep.
struct ReflectionLimits {
  std::array<double, 2> shel_limits = {1, 0};  ///< sin²θ, in the order given
  double omit_sin2max = 1;                     ///< sin²θ
  double omit_s = -1;                          ///< half the s of OMIT s: a threshold on Fo²/σ
};

enum class BondTables { named_atoms, all_atoms, with_hydrogen };

struct Fmap {
  int code = 0;       ///< 0 for no map; negative to list holes as well as peaks
  int axis = 0;       ///< 1 to 3, negative to exchange the other two; 0 to let the program choose
  int sections = 53;  ///< negative for the grid of 103 points a row
};

/// In hundredths of the cell edges: the start and step along the section axis and the two other axes.
struct Grid {
  double first_section = -2;
  int start_a = -2;
  int start_b = -2;
  double section_step = 2;
  int step_a = 2;
  int step_b = 2;
};

/// PLAN's numbers as they were read. Each reader takes the first number in its own way.
struct Plan {
  double number = 0;  ///< of peaks; negative to assemble molecules
  double d1 = 0;
  double d2 = 3;

  /// No map is drawn for fewer than half a peak.
  bool wants_map() const { return std::abs(number) >= 0.5; }
  std::size_t most_peaks() const { return static_cast<std::size_t>(std::abs(number)); }
  bool assembles_molecules() const { return number < 0; }
};

struct Settings {
  int more_level = 1;  ///< MORE, rounded; negative asks for the matrix file
  double time_limit = 999999;
  double temperature = 20;  ///< in °C
  std::array<double, 3> crystal_size{};

  LeastSquares least_squares;
  WeightingScheme weights;
  double damp = 0.7;
  double damp_limit = 15;
  double max_sof = 1;
  Stir stir;
  int bloc_period = 0;               ///< the largest block number on any BLOC
  std::optional<double> bump_sigma;  ///< negative to spare bonded atoms across symmetry too

  Hklf hklf;
  int merg_code = 2;  ///< 0 to 3; MERG 4 is 3 with all f'' set to zero
  ReflectionLimits limits;
  std::optional<TwinLaw> twin;
  int hope = 0;  ///< n of HOPE n; negative holds the coefficients fixed

  std::optional<double> acta;  ///< its 2θ limit; a CIF is written
  int list_code = 0;
  double list_multiplier = 1;
  int wpdb_code = 0;
  BondTables bond_tables = BondTables::named_atoms;
  bool all_torsions = false;  ///< CONF without atoms
  std::optional<double> htab_dh;

  Fmap fmap;
  Grid grid;
  Plan plan;

  /// How much the listing shows, from 0 to 3.
  int detail() const { return std::abs(more_level); }
  bool wants_matrix_file() const { return more_level < 0; }
};

}  // namespace korvan
