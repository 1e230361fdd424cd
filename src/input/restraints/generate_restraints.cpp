/*
 * Builds one list of restraints, starting from the finished records and adding step by step what
 * has to be derived from the model. Distances and equal distances come first, because the residue
 * check reads both. The displacement restraints come last, because their word count starts from
 * the restraints made before them. A RestraintSummary goes along with the work, so the order of
 * the calls that list restraints is also the order of the printed summary.
 */
#include "input/restraints/generate_restraints.h"

#include "input/names/atom_directory.h"
#include "input/restraints/chiral_volumes.h"
#include "input/restraints/displacements.h"
#include "input/restraints/distance_groups.h"
#include "input/restraints/equal_distance_units.h"
#include "input/restraints/geometry_records.h"
#include "input/restraints/ncsy.h"
#include "input/restraints/residue_check.h"
#include "input/restraints/restraint_summary.h"
#include "input/restraints/same.h"
#include "model/word_count.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// The restraints of SADI, SAME and NCSY.
void add_similarity_restraints(Job& job, const Model& model, const std::vector<EqualDistanceRecord>& records,
                               RestraintList& restraints) {
  job.time_profile.switch_to(Stage::analyse_same);
  if (records.empty()) return;
  const AtomDirectory directory(model.atoms);
  // One collector serves all the records, so that a SADI and an NCSY that share a distance and a
  // sigma can end in the same restraint. For this reason the groups are formed only after the
  // loop.
  EqualDistanceUnits units;
  for (const EqualDistanceRecord& record : records) {
    if (const auto* sadi = std::get_if<SadiRecord>(&record)) {
      units.add(sadi->sigma, sadi->pairs);
    } else if (const auto* same = std::get_if<SameRecord>(&record)) {
      add_same_units(model, *same, units);
    } else {
      job.time_profile.switch_to(Stage::generate_ncsy);
      add_ncsy_units(model, directory, std::get<NcsyRecord>(record), units);
      // The equal-U pairs of an NCSY record need no grouping and go straight into the restraints.
      add_ncsy_equal_u(model, directory, std::get<NcsyRecord>(record), restraints.ncsy_equal_u);
      job.time_profile.switch_to(Stage::analyse_same);
    }
  }
  restraints.equal_distances = units.groups(job, model);
}

void check_residue_bonds(Job& job, const Model& model, const RestraintList& restraints,
                         RestraintSummary& summary) {
  job.time_profile.switch_to(Stage::check_residue_bonds);
  const std::vector<AtomPair> unrestrained = unrestrained_distances(model, restraints);
  if (unrestrained.empty()) return;
  summary.list_unrestrained(unrestrained);
  job.console.line(" ** Warning:{} distances involving residues not restrained **",
                   I<6>(unrestrained.size()));
}

void add_displacement_restraints(Job& job, const Model& model, const ResolvedRecords& resolved,
                                 RestraintSummary& summary, RestraintList& restraints) {
  // The count starts from the restraints present at this point and is handed to the DELU, SIMU and
  // ISOR generators in turn. Restraints added to the list before this call are therefore part of
  // it.
  words::Tally model_words(words::Array::a, words::through_restraints(model, restraints));

  job.time_profile.switch_to(Stage::generate_delu);
  restraints.delu = generate_delu(model, resolved.delu, model_words);
  summary.list_delu(restraints.delu);

  job.time_profile.switch_to(Stage::generate_simu);
  restraints.simu = generate_simu(model, resolved.simu, model_words);
  summary.list_simu(restraints.simu);

  job.time_profile.switch_to(Stage::generate_isor);
  restraints.isor = generate_isor(model, resolved.isor, model_words);
  summary.list_isor(restraints.isor);
}

}  // namespace

RestraintList generate_restraints(Job& job, const Settings& settings, const Model& model,
                                  const ResolvedRecords& resolved) {
  // Works on a copy, as geometry_records reads the finished records again from `resolved`.
  RestraintList restraints = resolved.finished;
  RestraintSummary summary(job.listing, settings, model);

  job.time_profile.switch_to(Stage::analyse_dfix);
  restraints.distances = group_distances(resolved.distances);
  add_similarity_restraints(job, model, resolved.equal_distances, restraints);
  // Needed only with anti-bumping restraints, which a bump sigma turns on. It has to follow the
  // two steps above, or distances that are restrained would be reported as unrestrained.
  if (settings.bump_sigma) check_residue_bonds(job, model, restraints, summary);

  job.time_profile.switch_to(Stage::analyse_other_restraints);
  restraints.geometry = geometry_records(settings, model, resolved);
  summary.list_ncsy_equal_u(restraints.ncsy_equal_u);
  summary.list_sump(restraints.sump);
  summary.list_distances(restraints.distances);
  summary.list_equal_distances(restraints.equal_distances);
  summary.list_flat(restraints.flat);

  job.time_profile.switch_to(Stage::generate_chiv);
  restraints.chiv = generate_chiv(job, model, resolved.chiv, summary);
  add_displacement_restraints(job, model, resolved, summary, restraints);

  job.time_profile.switch_to(Stage::analyse_other_restraints);
  return restraints;
}

}  // namespace korvan
