#pragma once

#include <array>
#include <chrono>
#include <string>

#include "run/text_file.h"

namespace korvan {

/// The local time as hh:mm:ss.
std::string time_of_day();

/// The local date as the title box shows it: "21- 12-2026".
std::string date_text();

/// The stages of the time profile, in the order in which it lists them.
enum class Stage {
  read_instructions,
  fit_rigid_groups,
  interpret_restraints,
  connectivity,
  analyse_dfix,
  analyse_same,
  generate_chiv,
  check_residue_bonds,
  generate_delu,
  generate_simu,
  generate_isor,
  generate_ncsy,
  analyse_other_restraints,
  read_reflections,
  set_up_constraints,
  scale_and_hydrogen_search,
  set_up_refinement,
  idealize_hydrogen_atoms,
  structure_factors,
  sum_matrices,
  anti_bumping,
  apply_restraints,
  solve,
  hydrogen_bond_table,
  dependent_quantities,
  analysis_of_variance,
  merge_for_fourier,
  fourier_summation,
  peak_search,
  analyse_peaks,
};

/// Charges the wall-clock time of the run to its stages. One thread at a time may switch.
class TimeProfile {
 public:
  void switch_to(Stage stage);
  double seconds_since_start() const;
  void write(TextFile& listing);

 private:
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;

  Clock::time_point start_ = Clock::now();
  Clock::time_point stage_clock_ = start_;
  Stage current_stage_ = Stage::read_instructions;
  std::array<Seconds, static_cast<std::size_t>(Stage::analyse_peaks) + 1> stage_times_{};
};

}  // namespace korvan
