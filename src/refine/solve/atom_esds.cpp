/*
 * Works out esds by error propagation: for each quantity a row of derivatives with respect to the
 * refined parameters is built and handed to the covariance. One SparseRow serves them in turn, so
 * it has to be emptied after each use.
 */
#include "refine/solve/atom_esds.h"

namespace korvan {

bool lacks_coordinate_esds(const Model& model, const AtomRecord& atom) {
  const AfixCode& afix = atom.afix_code;
  return model.is_hydrogen(atom) && afix.n >= AfixMotion::riding && !afix.stretches();
}

void update_esd_records(std::span<EsdRecord> esds, const Model& model, const ParameterList& parameters,
                        const Covariance& covariance) {
  const std::vector<ConstraintTerms> terms = constraint_terms(model, parameters);
  SparseRow row(model, terms);
  const auto store_in = [&](double& esd) {
    // An empty row means that no refined parameter moves the quantity, and there is nothing to
    // propagate.
    if (!row.entries().empty()) esd = covariance.esd(row.entries());
    row.clear();
  };
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    EsdRecord& record = esds[i];
    if (!lacks_coordinate_esds(model, model.atoms[i])) {
      for (int axis = 0; axis < 3; ++axis) {
        row.add_coordinates(i, Eigen::Vector3d::Unit(axis));
        store_in(record.quantities[axis]);
      }
      row.add_coordinates(i, model.cell.edges());
      store_in(record.position);
    }
    for (std::size_t q = quantity::sof; q < quantity::count; ++q) {
      row.add_scalar(i, q, 1);
      store_in(record.quantities[q]);
    }
    if (!model.atoms[i].anisotropic) continue;
    // Ueq is a linear combination of the six Uij, so a single row brings in their covariances,
    // which six separate esds would miss.
    for (int k = 0; k < 6; ++k) row.add_scalar(i, quantity::u11 + k, model.cell.ueq_coefficients()[k]);
    store_in(record.u_equivalent);
  }
}

}  // namespace korvan
