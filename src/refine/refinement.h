#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/card_copy.h"
#include "model/model.h"
#include "model/outcome.h"
#include "model/reflections.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "refine/agreement.h"
#include "refine/pass/least_squares_pass.h"
#include "refine/reports/pdb_file.h"
#include "refine/reports/shift_listing.h"
#include "refine/solve/solver.h"
#include "run/job.h"

namespace korvan {

/// The least-squares cycles of a job and the final pass after them. It changes `model` as it goes.
class Refinement {
 public:
  /// Sets up the constraints and starts the output files that the settings ask for.
  Refinement(Job& job, Model& model, const Settings& settings, const RestraintList& restraints,
             const ReflectionData& data, const CardCopyStream& cards);

  /// The stop file and TIME can make this false early.
  bool cycles_remain() const { return cycle_counter_ < last_cycle_; }

  void cycle();

  /// The structure factors and the agreement of the refined model. Nothing is shifted.
  Outcome final_pass();

 private:
  enum class Pass { least_squares, final };

  ParameterList begin_pass(Pass pass);
  void write_model(const ParameterList& parameters);
  void begin_cycle_listing(const ParameterList& parameters);
  Agreement agreement_before(const AgreementSums& sums, std::size_t parameter_count,
                             const ParameterList& parameters);
  RestraintTerms restraint_terms(Pass pass, const ParameterList& parameters,
                                 std::span<const ConstraintTerms> terms, const Agreement& agreement);
  double report_goof(const Agreement& agreement, const RestraintTerms& restraints);
  std::vector<double> solve(NormalEquations& equations, const RestraintTerms& restraints,
                            const Agreement& agreement, double restrained_goof);
  void report_cycle(const CycleResult& cycle, std::span<const AtomValues> old_values);
  void record_esds(const CycleResult& cycle);
  std::size_t floating_directions() const;

  Job& job_;
  Model& model_;
  const Settings& settings_;
  const RestraintList& restraints_;
  const ReflectionData& data_;
  const CardCopyStream& cards_;

  LeastSquaresPass reflections_;
  Solver solver_;
  Outcome outcome_;
  PdbFile pdb_;  ///< as last written

  int cycle_counter_ = 0;
  int last_cycle_;
  double stir_d_;
  BlockKind previous_block_ = BlockKind::everything;
  std::optional<double> previous_wr2_;
  bool wr2_has_jumped_ = false;
};

}  // namespace korvan
