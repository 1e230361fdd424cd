#include "refine/geometry/geometry.h"

#include <fmt/core.h>

#include <limits>
#include <optional>

#include "model/labels.h"
#include "refine/geometry/geometry_esds.h"
#include "refine/geometry/measurement.h"
#include "refine/geometry/plane.h"
#include "run/fatal_error.h"

namespace korvan {
namespace {

constexpr double negligible_length_esd = 0.001;  ///< also for volumes
constexpr double negligible_angle_esd = 0.05;

/// Of the hydrogen atoms that are no nearer to the acceptor than to the donor, the one whose bond carries it
/// farthest toward the acceptor.
AtomIndex donated_hydrogen(const Model& model, AtomRef donor, AtomRef acceptor) {
  const int donor_part = model.source(donor).part;
  std::optional<AtomIndex> best;
  double least_overshoot = std::numeric_limits<double>::infinity();
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    if (!model.is_hydrogen(atom) || (atom.part != 0 && atom.part != donor_part)) continue;
    const Cartesian from_donor = model.cartesian(i) - model.cartesian(donor);
    const Cartesian from_acceptor = model.cartesian(i) - model.cartesian(acceptor);
    const double overshoot = from_acceptor.dot(from_donor.normalized());
    if (from_donor.squaredNorm() <= from_acceptor.squaredNorm() && overshoot <= least_overshoot) {
      least_overshoot = overshoot;
      best = i;
    }
  }
  if (best) return *best;
  throw FatalError(fmt::format("NO SUITABLE HYDROGEN ATOM FOUND FOR HTAB {} {}", atom_label(model, donor),
                               atom_label(model, acceptor)));
}

class TableFiller {
 public:
  TableFiller(const Model& model, const ParameterList& parameters, const Covariance* covariance)
      : model_(model) {
    if (covariance != nullptr) esds_.emplace(model, parameters, *covariance);
  }

  void fill(BondRecord& record) {
    for (std::size_t j = 0; j < record.bonded.size(); ++j) {
      BondedAtom& bonded = record.bonded[j];
      distance(bonded.distance, record.centre, bonded.atom);
      bonded.angles.resize(j);
      for (std::size_t k = 0; k < j; ++k) {
        angle(bonded.angles[k], bonded.atom, record.centre, record.bonded[k].atom);
      }
    }
  }

  void fill(ConfRecord& record) {
    for (std::size_t i = 0; i < record.torsions.size(); ++i) {
      torsion(record.torsions[i], std::span(record.atoms).subspan(i));
    }
  }

  void fill(RtabRecord& record) {
    const std::vector<AtomRef>& atoms = record.atoms;
    if (atoms.size() == 1) chiral_volume(record.quantity, atoms[0]);
    if (atoms.size() == 2) distance(record.quantity, atoms[0], atoms[1]);
    if (atoms.size() == 3) angle(record.quantity, atoms[0], atoms[1], atoms[2]);
    if (atoms.size() == 4) torsion(record.quantity, atoms);
  }

  void fill(HtabRecord& record) {
    record.hydrogen = donated_hydrogen(model_, record.donor, record.acceptor);
    distance(record.donor_hydrogen, record.donor, record.hydrogen);
    distance(record.hydrogen_acceptor, record.hydrogen, record.acceptor);
    distance(record.donor_acceptor, record.donor, record.acceptor);
    angle(record.angle, record.donor, record.hydrogen, record.acceptor);
  }

  void fill(MplaRecord& record) {
    const Plane plane(model_, std::span(record.atoms).first(record.defining_count));
    for (int q = 0; q < 4; ++q) record.equation[q].value = plane.equation()[q];
    record.deviations.resize(record.atoms.size());
    for (std::size_t i = 0; i < record.atoms.size(); ++i) {
      record.deviations[i].value = plane.deviation(model_.position(record.atoms[i]));
    }
    if (esds_ && !record.from_flat) esds_->estimate(record, plane);
  }

 private:
  void distance(GeometryPair& pair, AtomRef a, AtomRef b) {
    store(pair, measure_distance(model_, a, b), negligible_length_esd);
  }

  void angle(GeometryPair& pair, AtomRef a, AtomRef vertex, AtomRef b) {
    store(pair, measure_angle(model_, a, vertex, b), negligible_angle_esd);
  }

  void torsion(GeometryPair& pair, std::span<const AtomRef> chain) {
    store(pair, measure_torsion(model_, chain[0], chain[1], chain[2], chain[3]), negligible_angle_esd);
  }

  void chiral_volume(GeometryPair& pair, AtomRef centre) {
    if (const auto neighbours = model_.chiral_neighbours(centre)) {
      store(pair, measure_volume(model_, centre, *neighbours), negligible_length_esd);
    }
  }

  template <std::size_t atom_count>
  void store(GeometryPair& pair, const Measurement<atom_count>& measurement, double negligible_esd) {
    pair.value = measurement.value;
    if (esds_) esds_->estimate(pair, measurement, negligible_esd);
  }

  const Model& model_;
  std::optional<GeometryEsds> esds_;
};

}  // namespace

void measure_geometry(GeometryTables& tables, const Model& model, const ParameterList& parameters,
                      const Covariance* covariance) {
  TableFiller filler(model, parameters, covariance);
  for (BondRecord& record : tables.bonds) filler.fill(record);
  for (ConfRecord& record : tables.torsions) filler.fill(record);
  for (RtabRecord& record : tables.rtabs) filler.fill(record);
  for (HtabRecord& record : tables.hydrogen_bonds) filler.fill(record);
  for (MplaRecord& record : tables.planes) filler.fill(record);
}

}  // namespace korvan
