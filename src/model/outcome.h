#pragma once

// What the refinement hands on, beside the refined model.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/atom.h"
#include "model/geometry_tables.h"
#include "model/miller.h"

namespace korvan {

/// A measurement with its structure factor from the final pass; twin components are already summed.
struct FinalReflection {
  Miller hkl;
  double fo2 = 0;  ///< on the scale of the data, corrected for batch scale and extinction
  double sigma = 0;
  double s_squared = 0;
  double a_calc = 0;  ///< without the part of f'' that tells Friedel opposites apart
  double b_calc = 0;
  double fc2 = 0;
};

struct FinalReflectionBlock {
  std::vector<FinalReflection> reflections;  ///< the working ones first, then test and suppressed ones
  std::size_t working_count = 0;

  std::span<const FinalReflection> working() const { return {reflections.data(), working_count}; }
};

/// The standard uncertainties of an atom from the last full-matrix cycle.
struct EsdRecord {
  std::array<double, quantity::count> quantities{};
  double u_equivalent = 0;  ///< of an anisotropic atom
  double position = 0;      ///< in Å
};

/// The agreement after the final pass. "Strong" reflections have Fo² ≥ 2σ; "all" leaves out the test set.
struct FinalAgreement {
  std::size_t reflection_count = 0;
  std::size_t strong_count = 0;
  std::size_t strong_test_count = 0;
  std::size_t parameter_count = 0;
  std::size_t restraint_count = 0;
  double r1_all = 0;
  double r1_strong = 0;
  double wr2 = 0;
  double wr2_strong = 0;
  double goof = 0;
  double restrained_goof = 0;
  double mean_weighted_residual = 0;  ///< Σw(Fo² - Fc²)² over the number of reflections
  double freedom_factor = 1;          ///< n/(n - p)
  double largest_fc2 = 0;
  double largest_s_squared = 0;
};

/// Shift over esd in the last cycle.
struct ShiftStatistics {
  double mean = 0;
  double largest = 0;  ///< with its sign
};

struct FlackParameter {
  double x = 0;
  double esd = 0;
};

/// The worst deviations, in the final pass, of the restraints on the atoms of one record of the residue
/// table.
struct ResidueViolations {
  double simu = 0;
  double bump = 0;
};

struct Outcome {
  std::vector<FinalReflectionBlock> blocks;
  FinalAgreement agreement;
  ShiftStatistics shift_stats;
  std::optional<FlackParameter> flack;  ///< none when no absolute-structure parameter was estimated
  double exti_esd = 0;
  std::vector<EsdRecord> esds;                         ///< by atom
  std::vector<std::optional<AtomIndex>> riding_links;  ///< by atom: the atom whose coordinates it follows
  std::vector<ResidueViolations> residue_violations;   ///< by record of the residue table
  int largest_pdb_residue_number = 0;                  ///< that the coordinate file uses, waters included
  std::vector<double> atom_list_contents;              ///< by scattering type, before the first cycle
  GeometryTables geometry;
};

}  // namespace korvan
