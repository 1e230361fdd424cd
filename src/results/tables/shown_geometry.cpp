/*
 * Prepares geometry for display by editing the esds in a copy of the tables and leaving the values
 * alone. One local function decides for bonds, angles, torsions, RTAB and HTAB quantities alike,
 * given the range for the kind of quantity and the atoms whose riding would make the esd
 * meaningless. The remaining functions judge and format single entries.
 */
#include "results/tables/shown_geometry.h"

#include <algorithm>

#include "model/labels.h"

namespace korvan {
namespace {

struct EsdRange {
  double smallest = 0;  ///< below this an esd is left out
  double largest = 0;   ///< above this it is cut
};

constexpr EsdRange distance_range{0.0001, 9.999};
constexpr EsdRange bond_angle_range{0.0005, 9.99};
constexpr EsdRange torsion_range{0.001, 99.99};
constexpr EsdRange angle_range{0.0005, 99.99};
constexpr EsdRange hydrogen_distance_range{0.001, 99.99};
constexpr EsdRange donor_acceptor_range{0.0001, 99.99};

}  // namespace

GeometryTables shown_geometry(const Model& model, GeometryTables geometry) {
  const auto limit = [&](GeometryPair& quantity, EsdRange range, std::span<const AtomRef> atoms) {
    const bool rides =
        std::ranges::any_of(atoms, [&](AtomRef atom) { return model.is_riding_hydrogen(atom); });
    // An empty optional compares as less than any number, so a missing esd gives false here and is
    // not dereferenced in the next line.
    const bool shown = !rides && quantity.esd >= range.smallest;
    // In the range for bond angles an esd of 0.0003 is dropped and one of 12.5 becomes 9.99.
    quantity.esd = shown ? std::optional(std::min(*quantity.esd, range.largest)) : std::nullopt;
  };

  for (BondRecord& record : geometry.bonds) {
    for (BondedAtom& bonded : record.bonded) {
      limit(bonded.distance, distance_range, {{bonded.atom}});
      for (std::size_t k = 0; k < bonded.angles.size(); ++k) {
        // Angle k of a bonded atom is the one it makes with bonded atom k of the same record, so
        // there must not be more angles than bonded atoms.
        limit(bonded.angles[k], bond_angle_range, {{record.bonded[k].atom, bonded.atom}});
      }
    }
  }
  for (ConfRecord& record : geometry.torsions) {
    for (std::size_t i = 0; i < record.torsions.size(); ++i) {
      limit(record.torsions[i], torsion_range, torsion_atoms(record, i));
    }
  }
  for (RtabRecord& record : geometry.rtabs) {
    // Two atoms make a distance; any other number uses the range for angles.
    limit(record.quantity, record.atoms.size() == 2 ? distance_range : angle_range, record.atoms);
  }
  for (HtabRecord& bond : geometry.hydrogen_bonds) {
    if (!is_suitable(bond)) continue;
    limit(bond.donor_hydrogen, hydrogen_distance_range, {{bond.hydrogen}});
    limit(bond.hydrogen_acceptor, hydrogen_distance_range, {{bond.hydrogen}});
    // No atoms are passed because the hydrogen has no part in this distance, so its esd can stay
    // even when the hydrogen rides.
    limit(bond.donor_acceptor, donor_acceptor_range, {});
    limit(bond.angle, angle_range, {{bond.hydrogen}});
  }
  return geometry;
}

bool is_suitable(const HtabRecord& bond) {
  // All three limits are strict, and a NaN in any of the values makes the bond unsuitable.
  return bond.angle.value > 85 && bond.hydrogen_acceptor.value < 3.6 && bond.donor_hydrogen.value < 1.6;
}

std::array<std::string, 4> hydrogen_bond_texts(const HtabRecord& bond) {
  return {value_esd_text(bond.donor_hydrogen, -2), value_esd_text(bond.hydrogen_acceptor, -2),
          value_esd_text(bond.donor_acceptor, -3), value_esd_text(bond.angle, -1)};
}

std::string value_esd_text(const GeometryPair& quantity, int decimals) {
  return value_esd_text(quantity.value, quantity.esd, decimals);
}

}  // namespace korvan
