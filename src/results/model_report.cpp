/*
 * Reports on a finished refinement, one section after another in the order of the calls. The
 * geometry tables are made once and passed to both the CIF and the listing, so the two draw on the
 * same values. Each block first switches the time profile to the stage that its work is charged
 * to.
 */
#include "results/model_report.h"

#include "results/analysis/fit_analysis.h"
#include "results/analysis/principal_displacements.h"
#include "results/cif/atom_sites.h"
#include "results/cif/cif_items.h"
#include "results/cif/geometry_loops.h"
#include "results/tables/geometry_listing.h"
#include "results/tables/hydrogen_bond_search.h"
#include "results/tables/plane_listing.h"
#include "results/tables/shown_geometry.h"
#include "run/columns.h"

namespace korvan {
namespace {

void list_occupancy_and_solvent(TextFile& listing, const Model& model) {
  double hydrogen = 0;
  double others = 0;
  // The conditional yields the sum itself, not a copy, so += lands in one of the two. An atom
  // split over two sites of occupancy 0.5 adds 1.00 in all.
  for (const AtomRecord& atom : model.atoms) {
    (model.is_hydrogen(atom) ? hydrogen : others) += atom.occupancy();
  }
  listing.line("\n Occupancy sum of asymmetric unit ={} for non-hydrogen and{} for hydrogen atoms",
               F<8, 2>(others), F<8, 2>(hydrogen));
  if (model.swat) {
    listing.line("\n Final diffuse solvent parameters (SWAT) are{}{}", F<10, 5>(model.swat->g),
                 F<10, 5>(model.swat->u));
  }
}

void write_cif(Job& job, const RefinedStructure& structure, const GeometryTables& geometry) {
  CifWriter cif(job.cif);
  write_cif_items(cif, job.file_stem, structure);
  write_atom_sites(cif, structure);
  write_geometry_loops(cif, structure.model, geometry);
}

}  // namespace

void report_model(Job& job, const RefinedStructure& structure) {
  const Model& model = structure.model;
  const Settings& settings = structure.settings;

  job.time_profile.switch_to(Stage::dependent_quantities);
  const GeometryTables geometry = shown_geometry(model, structure.outcome.geometry);
  list_occupancy_and_solvent(job.listing, model);
  if (settings.acta) write_cif(job, structure, geometry);
  list_principal_displacements(job.listing, model, settings.detail());

  job.time_profile.switch_to(Stage::analysis_of_variance);
  analyse_fit(job, structure);

  // The analysis of variance had its own stage, so the profile has to be switched back before the
  // geometry is listed.
  job.time_profile.switch_to(Stage::dependent_quantities);
  list_geometry(job, model, geometry);
  list_planes(job.listing, model, geometry.planes);

  // The dereference below relies on this test. The sign of the value is dropped: -2.5 and 2.5 both
  // pass 2.5.
  if (settings.htab_dh) {
    job.time_profile.switch_to(Stage::hydrogen_bond_table);
    search_hydrogen_bonds(job.listing, model, std::abs(*settings.htab_dh));
  }
}

}  // namespace korvan
