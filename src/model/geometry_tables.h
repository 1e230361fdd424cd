#pragma once

// The geometry that BOND, CONF, RTAB, HTAB and MPLA ask for. The input names the atoms, the refinement fills
// in the values, and the results print them.

#include <array>
#include <optional>
#include <vector>

#include "model/atom.h"

namespace korvan {

/// A distance in Å, an angle in degrees or a volume in Å³.
struct GeometryPair {
  double value = 0;
  std::optional<double> esd;
};

struct BondedAtom {
  AtomRef atom;
  GeometryPair distance;
  std::vector<GeometryPair> angles;  ///< one with each of the bonded atoms before it
};

struct BondRecord {
  AtomIndex centre = 0;
  std::vector<BondedAtom> bonded;
};

struct ConfRecord {
  std::vector<AtomRef> atoms;
  std::vector<GeometryPair> torsions;  ///< one for each run of four atoms
};

/// One atom stands for its chiral volume, two for a distance, three for an angle, four for a torsion angle.
struct RtabRecord {
  NameWord label;
  std::vector<AtomRef> atoms;
  GeometryPair quantity;
};

/// A hydrogen bond that HTAB names.
struct HtabRecord {
  AtomRef donor;
  AtomRef acceptor;
  AtomRef hydrogen;  ///< chosen when the values are computed
  GeometryPair donor_hydrogen;
  GeometryPair hydrogen_acceptor;
  GeometryPair donor_acceptor;
  GeometryPair angle;
};

struct MplaRecord {
  std::vector<AtomRef> atoms;
  std::size_t defining_count = 0;        ///< the plane is fitted to this many of the first atoms; at most all
  bool from_flat = false;                ///< not listed, only counted into the rms deviation from FLAT planes
  std::array<GeometryPair, 4> equation;  ///< P1, P2, P3 and D of P·x = D, for fractional x
  std::vector<GeometryPair> deviations;  ///< one for each atom
};

struct GeometryTables {
  std::vector<BondRecord> bonds;
  std::vector<ConfRecord> torsions;
  std::vector<RtabRecord> rtabs;
  std::vector<HtabRecord> hydrogen_bonds;
  std::vector<MplaRecord> planes;
};

}  // namespace korvan
