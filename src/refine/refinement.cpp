/*
 * Drives the least-squares cycles and the final pass. Both start with begin_pass(), which numbers
 * the parameters, brings the atoms up to date and writes the model. A cycle then sums the
 * reflections, adds the restraints, solves for the shifts, applies them and reports, so its shifts
 * reach the results file only when the next pass begins. What the job needs afterwards gathers in
 * outcome_ on the way; final_pass() moves it out and therefore has to be the last call.
 */
#include "refine/refinement.h"

#include "refine/geometry/geometry.h"
#include "refine/hydrogen/idealize.h"
#include "refine/parameters/atom_selection.h"
#include "refine/parameters/current_values.h"
#include "refine/parameters/shifts.h"
#include "refine/pass/final_pass.h"
#include "refine/pass/pass_size.h"
#include "refine/reports/absolute_structure.h"
#include "refine/reports/atom_table.h"
#include "refine/reports/correlations.h"
#include "refine/reports/final_statistics.h"
#include "refine/reports/occupancies.h"
#include "refine/reports/pdb_file.h"
#include "refine/reports/results_file.h"
#include "refine/setup/set_up.h"
#include "refine/solve/atom_esds.h"
#include "refine/solve/floating_origin.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

void create_requested_files(Job& job, const Settings& settings) {
  if (settings.list_code != 0) job.fcf.create(job.file_stem + ".fcf");
  if (settings.acta) job.cif.create(job.file_stem + ".cif");
  if (settings.wpdb_code != 0) job.pdb.create(job.file_stem + ".pdb");
  if (settings.wants_matrix_file()) job.matrix.create(job.file_stem + ".mat");
}

std::vector<AtomValues> values_of_atoms(const Model& model) {
  std::vector<AtomValues> values;
  for (const AtomRecord& atom : model.atoms) values.push_back(atom.current_values);
  return values;
}

std::string size_text(const PassSize& size) {
  return fmt::format("Maximum vector length ={}      Memory required ={} /{}", I<5>(size.vector_length),
                     I<7>(size.words_of_a), I<8>(size.words_of_b));
}

}  // namespace

// Keeps references to its arguments, which must therefore outlive it. With no cycles asked for,
// cycles_remain() is false from the start and final_pass() can follow at once.
Refinement::Refinement(Job& job, Model& model, const Settings& settings, const RestraintList& restraints,
                       const ReflectionData& data, const CardCopyStream& cards)
    : job_(job),
      model_(model),
      settings_(settings),
      restraints_(restraints),
      data_(data),
      cards_(cards),
      reflections_(settings, data),
      solver_(job, settings),
      last_cycle_(settings.least_squares.cycles),
      stir_d_(settings.stir.resolution) {
  set_up_model(job, model, settings, restraints, data);
  create_requested_files(job, settings);
  outcome_.atom_list_contents = model.atom_list_contents();
  // One record for each atom, because the records are looked up by atom number.
  outcome_.esds.resize(model.atoms.size());
  outcome_.geometry = restraints.geometry;
}

void Refinement::cycle() {
  const ParameterList parameters = begin_pass(Pass::least_squares);
  // The flag comes from the cycle before: a jump found in cycle 3 lets that cycle finish and stops
  // the job in cycle 4, once begin_pass() has written the model.
  if (wr2_has_jumped_) throw refinement_unstable();
  begin_cycle_listing(parameters);

  const std::vector<ConstraintTerms> terms = constraint_terms(model_, parameters);
  NormalEquations& equations = reflections_.sum_reflections(job_, model_, parameters, terms, stir_d_);
  const Agreement agreement = agreement_before(equations.pass_sums, parameters.size(), parameters);
  RestraintTerms restraints = restraint_terms(Pass::least_squares, parameters, terms, agreement);
  const bool full_matrix = settings_.least_squares.full_matrix();
  // Only the full matrix takes the restraint rows here. For the sparse solver they stay a separate
  // list, which solve() hands over.
  if (full_matrix) {
    add_restraint_rows(equations.normal_matrix, restraints.sparse_row_list);
    if (restrain_floating_origin(equations.normal_matrix, model_, parameters, data_.polar_projector)) {
      // Each floating direction counts as one more restraint. This has to come before
      // report_goof(), since the count enters the restrained GooF and through it the esds.
      restraints.count += floating_directions();
    }
  }
  const double restrained_goof = report_goof(agreement, restraints);
  const std::vector<double> shifts = solve(equations, restraints, agreement, restrained_goof);
  // Ends the job early by making this the last cycle. That happens before report_cycle() asks
  // cycles_remain(), so the listings of a last cycle still appear.
  if (job_.take_stop_file() || job_.time_profile.seconds_since_start() > settings_.time_limit)
    last_cycle_ = cycle_counter_;

  // Copied before apply_shifts() changes the model, so that the report can compare the two.
  const std::vector<AtomValues> old_values = values_of_atoms(model_);
  // The scale is replaced outright rather than shifted. This must wait until solve() has used the
  // old one, which is kept to report the change.
  const double old_osf_squared = std::exchange(model_.osf_squared, agreement.scale_ratio);
  model_.scale_unknown = false;
  apply_shifts(model_, parameters, shifts, settings_.max_sof);

  // The solver leaves the inverse in the place of the normal matrix, and the covariance reads it
  // there. Without a full matrix the reports get a null pointer and have no esds to show.
  const Covariance covariance = {equations.normal_matrix, restrained_goof};
  report_cycle({model_, settings_, parameters, shifts, full_matrix ? &covariance : nullptr, old_osf_squared,
                agreement.scale_ratio, !cycles_remain()},
               old_values);
  // The first cycle uses the resolution as given: with 2.0 and a step of 0.1 the third one uses
  // 1.8.
  stir_d_ -= settings_.stir.step;
}

Outcome Refinement::final_pass() {
  const ParameterList parameters = begin_pass(Pass::final);
  warn_of_negative_occupancies(job_, model_);  // in the model that the results file now holds
  warn_of_overflowing_atoms(job_, pdb_);
  if (settings_.detail() >= 1) {
    list_atoms(job_.listing, model_,
               settings_.least_squares.gives_esds() ? outcome_.esds : std::span<EsdRecord>());
  }
  // All that this pass fits is the scale and the Flack parameter, and only without a centre of symmetry.
  const std::size_t fitted_count = model_.symmetry.centrosymmetric() ? 0 : 2;
  const PassSize size =
      size_pass(job_.listing, model_, settings_, restraints_, data_, fitted_count, cycle_counter_);
  job_.listing.line("\n\n Final Structure Factor Calculation for {}\n\n", model_.title_text);
  job_.listing.line(" Total number of l.s. parameters ={}     {}", I<6>(parameters.total_parameter_count),
                    size_text(size));

  FinalStructureFactors factors = final_structure_factors(job_, model_, settings_, data_);
  const Agreement agreement = agreement_before(factors.sums.all, fitted_count, parameters);
  RestraintTerms restraints =
      restraint_terms(Pass::final, parameters, constraint_terms(model_, parameters), agreement);
  // There are no normal equations to restrain here, so the floating directions are added to the
  // count directly.
  restraints.count += floating_directions();
  const double restrained_goof = report_goof(agreement, restraints);
  model_.osf_squared = agreement.scale_ratio;
  model_.scale_unknown = false;

  job_.time_profile.switch_to(Stage::dependent_quantities);
  // After at least one cycle record_esds() has measured the geometry, with esds where there was a
  // full matrix. Without cycles it is done here, and there are no esds to give.
  if (last_cycle_ == 0) measure_geometry(outcome_.geometry, model_, parameters, nullptr);
  list_flat_deviation(job_.listing, outcome_.geometry);
  outcome_.agreement = final_agreement(factors.sums, agreement, parameters.total_parameter_count,
                                       restraints.count, restrained_goof);
  report_agreement(job_, model_, settings_, factors.sums, outcome_.agreement);
  const bool twin_has_both_hands =
      settings_.twin && (settings_.twin->racemic || settings_.twin->with_inversion);
  // A twin that contains both hands gets no estimate; for a racemic one record_esds() takes the
  // value from the refined batch scale.
  if (fitted_count > 0 && !twin_has_both_hands) {
    // Averaged opposites leave no differences to fit. The parameter then stays empty, and the
    // report says that the structure cannot be determined.
    if (!data_.friedel_opposites_averaged())
      outcome_.flack = estimate_flack_parameter(factors.sums, restrained_goof);
    report_flack_parameter(job_, outcome_.flack);
  }

  outcome_.blocks = std::move(factors.blocks);
  outcome_.residue_violations = std::move(restraints.residue_violations);
  // One entry for each atom in order, empty for an atom that does not ride, so that atom numbers
  // still fit.
  for (const AtomParameters& atom : parameters.atoms) {
    outcome_.riding_links.push_back(atom.riding_link ? std::optional(atom.riding_link->parent)
                                                     : std::nullopt);
  }
  return std::move(outcome_);
}

/// Numbers the parameters, brings the model up to date and saves it.
ParameterList Refinement::begin_pass(Pass pass) {
  job_.time_profile.switch_to(Stage::set_up_refinement);
  // The final pass counts too: after four cycles it is number 5.
  ++cycle_counter_;
  job_.console.line(" ...");
  if (model_.atoms.empty()) throw FatalError("NO ATOMS FOR SFLS");

  // The final pass gives no cycle number, so its selection cannot depend on whose turn it is among
  // the blocks.
  ParameterList parameters = select_atoms(model_, restraints_, settings_.bloc_period,
                                          pass == Pass::final ? std::nullopt : std::optional(cycle_counter_));
  decode_atoms(model_, parameters.atoms);
  // With two isotropic cycles the third pass is the first to convert, even if it is the final one.
  // It has to precede the numbering, because an anisotropic atom has more displacement parameters.
  if (cycle_counter_ > settings_.least_squares.isotropic_cycles) convert_to_anisotropic(model_);
  number_parameters(parameters, model_, data_.twinning);

  // Tests the block of the pass before and stores that of this one for the next. The initial value
  // is not displacements, so the first pass places the hydrogen atoms.
  if (std::exchange(previous_block_, parameters.active_block) != BlockKind::displacements) {
    job_.time_profile.switch_to(Stage::idealize_hydrogen_atoms);
    const bool listed = settings_.detail() >= (pass == Pass::final ? 1 : 2);
    place_hydrogen_atoms(model_, settings_.temperature, cycle_counter_, listed ? &job_.listing : nullptr);
    job_.time_profile.switch_to(Stage::set_up_refinement);
  }
  // Written after the hydrogen atoms are placed, so that the file has their new positions, and
  // before the long sums, so that it exists even if this pass fails later.
  write_model(parameters);
  return parameters;
}

void Refinement::write_model(const ParameterList& parameters) {
  try {
    job_.results.replace_with(results_file_text(cards_, model_, settings_.weights, parameters));
  } catch (const UnwritableValue&) {
    // A value as the job gave it is named; one that the cycles have made so large tells of their instability.
    if (cycle_counter_ > 1) throw refinement_unstable();
    throw;
  }
  if (settings_.wpdb_code != 0) {
    pdb_ = pdb_file(model_, settings_.wpdb_code);
    job_.pdb.replace_with(pdb_.text);
    outcome_.largest_pdb_residue_number = pdb_.largest_residue_number;
  }
  job_.listing.flush();
}

void Refinement::begin_cycle_listing(const ParameterList& parameters) {
  const PassSize size =
      size_pass(job_.listing, model_, settings_, restraints_, data_, parameters.size(), cycle_counter_);
  if (settings_.detail() >= 1)
    job_.listing.line("\n\n Least-squares cycle{}      {}", I<4>(cycle_counter_), size_text(size));
  // With BLOC a number can mean another parameter in the next cycle, so shifts kept by number
  // would not be comparable.
  if (settings_.bloc_period > 0 || !size.room_for_shift_history) solver_.forget_shifts();
}

Agreement Refinement::agreement_before(const AgreementSums& sums, std::size_t parameter_count,
                                       const ParameterList& parameters) {
  const Agreement agreement(sums, parameters.total_parameter_count, settings_.least_squares);
  // The message names the parameters fitted in this pass beside the total; the agreement itself
  // was computed with the total.
  job_.announce(fmt::format(" wR2 ={} before cycle{} for{} data and{} /{} parameters", F<8, 4>(agreement.wr2),
                            I<4>(cycle_counter_), I<7>(sums.count), I<6>(parameter_count),
                            I<6>(parameters.total_parameter_count)));
  // The limit is an absolute rise: from 0.35 to 0.56 is a jump, to 0.50 is not. The first pass has
  // nothing to compare with.
  wr2_has_jumped_ = previous_wr2_ && agreement.wr2 > *previous_wr2_ + 0.2;
  previous_wr2_ = agreement.wr2;
  return agreement;
}

RestraintTerms Refinement::restraint_terms(Pass pass, const ParameterList& parameters,
                                           std::span<const ConstraintTerms> terms,
                                           const Agreement& agreement) {
  return apply_restraints(
      job_, restraints_,
      {model_, settings_, parameters, terms, cycle_counter_, pass == Pass::final, agreement.mean_residual()});
}

/// Returns the restrained goodness of fit.
double Refinement::report_goof(const Agreement& agreement, const RestraintTerms& restraints) {
  const double restrained_goof = agreement.restrained_goof(restraints.count, restraints.sum_of_squares);
  job_.announce(fmt::format(" GooF = S ={};     Restrained GooF = {}  for{} restraints",
                            F<10, 3>(agreement.goof), F<10, 3>(restrained_goof), I<7>(restraints.count)));
  list_weighting_scheme(job_.listing, settings_.weights);
  return restrained_goof;
}

std::vector<double> Refinement::solve(NormalEquations& equations, const RestraintTerms& restraints,
                                      const Agreement& agreement, double restrained_goof) {
  job_.time_profile.switch_to(Stage::solve);
  const std::vector<double> side =
      right_hand_side(equations, restraints, model_.osf_squared, agreement.scale_ratio);
  // The floor grows with the data and with the misfit: an Fc² sum of 1e6 and a GooF of 2 give 4.
  // The second bound keeps it above zero when either is zero.
  const double pivot_floor = std::max(1e-6 * equations.pass_sums.fc2 * squared(agreement.goof), 1e-30);
  std::vector<double> shifts =
      settings_.least_squares.full_matrix()
          ? solver_.solve_full_matrix(equations.normal_matrix, side, pivot_floor, restrained_goof)
          : solver_.solve_sparse(equations.parameter_sums, restraints.sparse_row_list, side, pivot_floor);
  job_.time_profile.switch_to(Stage::dependent_quantities);
  return shifts;
}

void Refinement::report_cycle(const CycleResult& cycle, std::span<const AtomValues> old_values) {
  if (cycle.covariance != nullptr) {
    outcome_.shift_stats = list_shifts_with_esds(job_, cycle);
  } else {
    list_shifts(job_.listing, cycle);
  }
  list_largest_changes(job_, cycle, old_values);
  list_refined_xh_distances(job_.listing, cycle);
  if (cycle.covariance != nullptr) list_correlations(job_, cycle);
  // Thrown after the listings, so that they show the shifts that led to it, and before the esds of
  // such a cycle are recorded. One or two parameters are not tested.
  if (cycle.parameters.size() >= 3 && outcome_.shift_stats.mean > 99) throw refinement_unstable();
  record_esds(cycle);
}

/// Keeps what needs the inverse matrix, which the next pass destroys.
void Refinement::record_esds(const CycleResult& cycle) {
  const ParameterList& parameters = cycle.parameters;
  // The parameters that belong to no atom come first, so the loop can end at the first one that
  // does.
  for (ParameterNumber j = 0; j < parameters.size() && !parameters[j].belongs_to_atom(); ++j) {
    if (parameters[j].kind == ParameterKind::exti) outcome_.exti_esd = cycle.esd(j);
    // Each batch scale overwrites the one before, so the last of them stays.
    if (parameters[j].kind == ParameterKind::batch_scale && settings_.twin && settings_.twin->racemic) {
      outcome_.flack = {cycle.value(j), cycle.esd(j)};
    }
  }
  // Without BLOC the last cycle gives all the atom esds and the geometry. With it a cycle may
  // refine only some of the parameters, so the records are brought up to date each time.
  if (!cycle.last_cycle && settings_.bloc_period == 0) return;
  if (cycle.covariance != nullptr) update_esd_records(outcome_.esds, model_, parameters, *cycle.covariance);
  // A block of displacements leaves the measured geometry as it is, but the first cycle measures
  // in any case so that there is something to keep.
  if (cycle_counter_ == 1 || parameters.active_block != BlockKind::displacements) {
    measure_geometry(outcome_.geometry, model_, parameters, cycle.covariance);
  }
}

std::size_t Refinement::floating_directions() const {
  // The trace of a projector is the number of dimensions that it keeps: P21, with one polar axis,
  // gives 1. Rounding removes the floating-point error.
  return static_cast<std::size_t>(std::max(rounded(data_.polar_projector.trace()), 0));
}

}  // namespace korvan
