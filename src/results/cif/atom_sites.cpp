/*
 * Turns the refined atoms into two CIF loops, one with a row for each atom and one with a row for
 * each anisotropic atom. The restraint flags and the disorder assemblies are worked out for the
 * whole atom list first, and site_rows then reads them by atom index while it builds each row.
 * Rows are plain text, so their fields must stay in the order of the column names in
 * write_atom_sites. Both loops share one set of labels, so that a row of displacement parameters
 * can be matched to its atom.
 */
#include "results/cif/atom_sites.h"

#include <string>
#include <vector>

#include "model/labels.h"
#include "results/cif/chemical_formula.h"
#include "results/cif/disorder_assemblies.h"

namespace korvan {
namespace {

/// By atom: D when its position is restrained and U when its displacement is, in the order of the restraints.
std::vector<std::string> restraint_flags(std::size_t atom_count, const RestraintList& restraints) {
  std::vector<std::string> flags(atom_count);
  const auto flag_atoms = [&](char letter, const auto& atoms) {
    for (const AtomRef atom : atoms) {
      // A restraint that reaches an atom only through a copy leaves no flag on it.
      if (atom.is_copy()) continue;
      // Each letter is added once, however many restraints hold the atom.
      if (flags[atom.index()].find(letter) == std::string::npos) flags[atom.index()] += letter;
    }
  };
  const auto flag_pairs = [&](char letter, const auto& pairs) {
    for (const auto& pair : pairs) flag_atoms(letter, std::array{pair.first, pair.second});
  };

  // The order of these calls shows in the CIF: an atom in ncsy_equal_u and in a distance restraint
  // reads "UD", one in a distance restraint and in delu reads "DU".
  flag_pairs('U', restraints.ncsy_equal_u);
  for (const DistanceRestraint& restraint : restraints.distances) flag_pairs('D', restraint.pairs);
  for (const EqualDistanceRestraint& restraint : restraints.equal_distances) flag_pairs('D', restraint.pairs);
  for (const FlatRestraint& restraint : restraints.flat) flag_atoms('D', restraint.atoms);
  for (const ChiralRestraint& restraint : restraints.chiv) {
    flag_atoms('D', std::array{restraint.centre});
    flag_atoms('D', restraint.neighbours);
  }
  flag_pairs('U', restraints.delu);
  flag_pairs('U', restraints.simu);
  for (const IsotropyRestraint& restraint : restraints.isor) flag_atoms('U', restraint.atoms);
  return flags;
}

/// The site of an atom. The CIF states how full it is, whatever its symmetry.
struct Site {
  int site_symmetry_count = 1;
  double occupancy = 1;
  double occupancy_esd = 0;

  // Deviations on both sides count, so 1.002 is partial as well as 0.998.
  bool partial() const { return std::abs(occupancy - 1) >= 0.001; }
};

// The stored occupancy is divided by the site symmetry, and the count multiplies it back. On a
// site with a count of 2, a stored 0.5 becomes 1 and is not partial, while 0.25 becomes 0.5 and
// is. The esd scales by the same factor.
Site site_of(const Model& model, const AtomRecord& atom, const EsdRecord& esd) {
  const int count = model.symmetry.site_symmetry_count(model.cell, atom.position(), 0.01);
  return {count, count * atom.occupancy(), count * esd.quantities[quantity::sof]};
}

// An occupancy within 0.001 of 1 is written as 1, without its small deviation. It keeps an esd
// only when that is above 1e-6, as for a refined occupancy; a fixed one gives a plain "1".
std::string occupancy_text(const Site& site) {
  if (site.partial()) return value_esd_text(site.occupancy, site.occupancy_esd, -2);
  return site.occupancy_esd > 1e-6 ? value_esd_text(1, site.occupancy_esd, -2) : "1";
}

// The letters have a fixed order with the restraint letters last: a riding atom on a partly filled
// special position gives "SPR". Without any flag the value is ".", since the column may not be
// left empty.
std::string refinement_flags(const AtomRecord& atom, const Site& site, const std::string& restrained) {
  std::string flags;
  if (site.site_symmetry_count > 1) flags += 'S';
  if (site.partial()) flags += 'P';
  if (atom.afix_code.in_rigid_group()) flags += 'G';
  if (atom.afix_code.rides()) flags += 'R';
  flags += restrained;
  return flags.empty() ? "." : flags;
}

/// The quantities from `first` up to `end`, each after a blank.
std::string quantity_texts(const AtomRecord& atom, const EsdRecord& esd, std::size_t first, std::size_t end,
                           int decimals) {
  std::string texts;
  for (std::size_t i = first; i < end; ++i) {
    texts += ' ';
    texts += value_esd_text(atom.current_values[i], esd.quantities[i], decimals);
  }
  return texts;
}

std::vector<std::string> site_rows(const RefinedStructure& structure, const CifLabels& labels) {
  const Model& model = structure.model;
  const std::vector<std::string> restrained = restraint_flags(model.atoms.size(), structure.restraints);
  const auto assemblies = disorder_assemblies(model.atoms, structure.outcome.riding_links);

  std::vector<std::string> rows;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const EsdRecord& esd = structure.outcome.esds[i];
    const Site site = site_of(model, atom, esd);
    // An isotropic atom keeps its single U in the place of u11, so its esd is found there.
    const double u_esd = atom.anisotropic ? esd.u_equivalent : esd.quantities[quantity::u11];
    // Assembly 0 gives A, 25 gives Z, and 26 starts again at A.
    const char assembly = assemblies[i] ? static_cast<char>('A' + *assemblies[i] % 26) : '.';
    // There is no blank between the second and third fields because quantity_texts begins with
    // one. That call fills three columns, which relies on x, y and z standing directly before sof.
    rows.push_back(fmt::format(
        "{} {}{} {} {} {} {} {} {} {} {}", cif_value(labels(i)), cif_value(type_symbol(model.type_of(atom))),
        quantity_texts(atom, esd, quantity::x, quantity::sof, -4),
        value_esd_text(model.u_equivalent(atom), u_esd, -3), atom.anisotropic ? "Uani" : "Uiso",
        occupancy_text(site), site.site_symmetry_count, atom.afix_code.places_hydrogen() ? "calc" : "d",
        refinement_flags(atom, site, restrained[i]), assembly,
        atom.part == 0 ? "." : std::to_string(atom.part)));
  }
  return rows;
}

std::vector<std::string> anisotropic_rows(const Model& model, const CifLabels& labels,
                                          std::span<const EsdRecord> esds) {
  std::vector<std::string> rows;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    // When no atom is anisotropic the rows stay empty and the loop is left out.
    if (!model.atoms[i].anisotropic) continue;
    rows.push_back(cif_value(labels(i)) +
                   quantity_texts(model.atoms[i], esds[i], quantity::u11, quantity::count, -3));
  }
  return rows;
}

}  // namespace

void write_atom_sites(CifWriter& cif, const RefinedStructure& structure) {
  const CifLabels labels(structure.model);
  cif.loop({"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
            "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_adp_type", "_atom_site_occupancy",
            "_atom_site_symmetry_multiplicity", "_atom_site_calc_flag", "_atom_site_refinement_flags",
            "_atom_site_disorder_assembly", "_atom_site_disorder_group"},
           site_rows(structure, labels));
  // The values are printed in the order in which they are stored from u11 on, so these names must
  // keep to that order.
  cif.loop(
      {"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
       "_atom_site_aniso_U_23", "_atom_site_aniso_U_13", "_atom_site_aniso_U_12"},
      anisotropic_rows(structure.model, labels, structure.outcome.esds));
}

}  // namespace korvan
