#include "input/instructions/setting_checks.h"

#include "input/instructions/card.h"
#include "run/columns.h"

namespace korvan {
namespace {

void check_hklf_matrix(Job& job, const Matrix3& matrix) {
  const double determinant = matrix.determinant();
  if (determinant <= -0.01) return job.announce(" ** Warning: HKLF matrix changes hand of axes **");
  require(determinant > 0.01, "HKLF MATRIX SINGULAR");
}

void check_exti_and_swat(Job& job, const Model& model) {
  constexpr double unusual = 1.2;
  if (model.exti >= unusual || (model.swat && (model.swat->g >= unusual || model.swat->u < 0))) {
    job.announce(" ** Warning: unusual EXTI or SWAT parameter **");
  }
}

/// A CIF needs esds from all data, a difference map, a list of structure factors and a table of bonds.
void prepare_for_acta(Settings& settings) {
  require(settings.least_squares.full_matrix(), "CGLS INCOMPATIBLE WITH ACTA");
  require(settings.least_squares.cycles > 0, "L.S. 0 INCOMPATIBLE WITH ACTA");
  require(settings.limits.omit_s <= 0.0001, "OMIT INCOMPATIBLE WITH ACTA");
  if (settings.fmap.code != 0 && std::abs(settings.fmap.code) != 2) {
    throw FatalError("FMAP" + I<3>(settings.fmap.code) + " INCOMPATIBLE WITH ACTA");
  }
  settings.fmap.code = 2;
  if (settings.list_code == 0) settings.list_code = 4;
  if (settings.bond_tables == BondTables::named_atoms) settings.bond_tables = BondTables::all_atoms;
}

}  // namespace

void reconcile_settings(Job& job, const Model& model, Settings& settings) {
  require(settings.wpdb_code == 0 || !settings.wants_matrix_file(), "WPDB NOT ALLOWED WITH NEGATIVE MORE");
  check_hklf_matrix(job, settings.hklf.matrix);
  check_exti_and_swat(job, model);
  require(settings.least_squares.full_matrix() || settings.damp <= 1,
          "DAMP out of range for CGLS (shift multiplier > 1)");
  if (settings.acta) prepare_for_acta(settings);
  // FMAP reads codes from 1.9 on, and the map is that of the whole part of the code, but there is no map 1.
  require_in_range(std::abs(settings.fmap.code) != 1);
  if (settings.fmap.code != 0 && std::abs(settings.plan.number) < 0.1) settings.plan.number = 20;
}

}  // namespace korvan
