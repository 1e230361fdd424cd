/*
 * Formats finished geometry tables as CIF loops of bonds, angles, torsion angles and hydrogen
 * bonds, after a fixed note on the esds. Nothing is calculated here: values and esds come from the
 * records, and each row function joins labels, values and symmetry codes into one string per row.
 * The fields must match the column names in write_geometry_loops in number and order. A table that
 * yields no rows leaves out its loop.
 */
#include "results/cif/geometry_loops.h"

#include <string>
#include <vector>

#include "model/labels.h"
#include "results/tables/shown_geometry.h"

namespace korvan {
namespace {

using Rows = std::vector<std::string>;

// Each label is made a valid value by itself before the blanks are added, because every atom fills
// its own column.
std::string label_texts(const CifLabels& labels, std::span<const AtomRef> atoms) {
  return joined_texts(atoms, " ", [&](AtomRef atom) { return cif_value(labels(atom)); });
}

// Gives one code for each atom passed, so the span must hold exactly the atoms that have a
// symmetry column.
std::string codes(const Model& model, std::span<const AtomRef> atoms) {
  return joined_texts(atoms, " ", [&](AtomRef atom) { return cif_symmetry_code(model, atom); });
}

Rows bond_rows(const Model& model, const CifLabels& labels, std::span<const BondRecord> records) {
  Rows rows;
  for (const BondRecord& record : records) {
    for (const BondedAtom& bonded : record.bonded) {
      // A bond can appear in the records of both its atoms. If centre 3 has written its bond to
      // atom 7, the record of centre 7 skips atom 3. Bonds to hydrogen are exempt from the test
      // and are written from the record of the other atom, wherever the hydrogen stands in the
      // list.
      const bool written_before =
          bonded.atom < record.centre && !model.is_hydrogen(model.source(bonded.atom));
      if (written_before) continue;
      // The closing "?" fills the publication flag, here and in the angle and torsion rows.
      rows.push_back(fmt::format("{} {} {} ?", label_texts(labels, {{record.centre, bonded.atom}}),
                                 value_esd_text(bonded.distance, -4), cif_symmetry_code(model, bonded.atom)));
    }
  }
  return rows;
}

Rows angle_rows(const Model& model, const CifLabels& labels, std::span<const BondRecord> records) {
  Rows rows;
  for (const BondRecord& record : records) {
    for (const BondedAtom& bonded : record.bonded) {
      for (std::size_t k = 0; k < bonded.angles.size(); ++k) {
        // The angle with index k lies between this atom and the bonded atom with the same index k
        // in the record. Reordering or filtering record.bonded alone would give angles the wrong
        // labels.
        const AtomRef first = record.bonded[k].atom;
        const AtomRef last = bonded.atom;
        // Leaves out angles between atoms of disorder parts that do not occur together. The sign
        // of a part is dropped first, so parts -1 and 1 count as the same.
        if (!compatible_parts(std::abs(model.source(first).part), std::abs(model.source(last).part)))
          continue;
        // Three labels but only two codes: the central atom has no symmetry column.
        rows.push_back(fmt::format("{} {} {} ?", label_texts(labels, {{first, record.centre, last}}),
                                   value_esd_text(bonded.angles[k], -1), codes(model, {{first, last}})));
      }
    }
  }
  return rows;
}

Rows torsion_rows(const Model& model, const CifLabels& labels, std::span<const ConfRecord> records) {
  Rows rows;
  for (const ConfRecord& record : records) {
    for (std::size_t i = 0; i < record.torsions.size(); ++i) {
      // One record can hold several torsion angles, and the index selects the atoms that belong to
      // this one. All of them get a code, since there are four symmetry columns.
      const std::span<const AtomRef> atoms = torsion_atoms(record, i);
      rows.push_back(fmt::format("{} {} {} ?", label_texts(labels, atoms),
                                 value_esd_text(record.torsions[i], -1), codes(model, atoms)));
    }
  }
  return rows;
}

Rows hydrogen_bond_rows(const Model& model, const CifLabels& labels, std::span<const HtabRecord> records) {
  Rows rows;
  for (const HtabRecord& bond : records) {
    // Unsuitable records are dropped here, so the loop can be missing even if the table has
    // entries.
    if (!is_suitable(bond)) continue;
    // The joined texts must fill the three distance columns and the angle column. Only the
    // acceptor has a symmetry code, and this loop has no publication flag, hence no closing "?".
    rows.push_back(fmt::format("{}  {} {}", label_texts(labels, {{bond.donor, bond.hydrogen, bond.acceptor}}),
                               fmt::join(hydrogen_bond_texts(bond), " "),
                               cif_symmetry_code(model, bond.acceptor)));
  }
  return rows;
}

}  // namespace

void write_geometry_loops(CifWriter& cif, const Model& model, const GeometryTables& geometry) {
  const CifLabels labels(model);
  cif.text_item("_geom_special_details",
                {"All esds (except the esd in the dihedral angle between two l.s. planes)",
                 "are estimated using the full covariance matrix.  The cell esds are taken",
                 "into account individually in the estimation of esds in distances, angles",
                 "and torsion angles; correlations between esds in cell parameters are only",
                 "used when they are defined by crystal symmetry.  An approximate (isotropic)",
                 "treatment of cell esds is used for estimating esds involving l.s. planes."});
  // text_item() does not end with a blank line, whereas each loop below adds its own.
  cif.blank_line();
  cif.loop({"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
            "_geom_bond_site_symmetry_2", "_geom_bond_publ_flag"},
           bond_rows(model, labels, geometry.bonds));
  // Bonds and angles come from the same records, each centre supplying both.
  cif.loop(
      {"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
       "_geom_angle", "_geom_angle_site_symmetry_1", "_geom_angle_site_symmetry_3", "_geom_angle_publ_flag"},
      angle_rows(model, labels, geometry.bonds));
  cif.loop({"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2",
            "_geom_torsion_atom_site_label_3", "_geom_torsion_atom_site_label_4", "_geom_torsion",
            "_geom_torsion_site_symmetry_1", "_geom_torsion_site_symmetry_2", "_geom_torsion_site_symmetry_3",
            "_geom_torsion_site_symmetry_4", "_geom_torsion_publ_flag"},
           torsion_rows(model, labels, geometry.torsions));
  cif.loop({"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H", "_geom_hbond_atom_site_label_A",
            "_geom_hbond_distance_DH", "_geom_hbond_distance_HA", "_geom_hbond_distance_DA",
            "_geom_hbond_angle_DHA", "_geom_hbond_site_symmetry_A"},
           hydrogen_bond_rows(model, labels, geometry.hydrogen_bonds));
}

}  // namespace korvan
