#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/atom.h"
#include "model/scattering_type.h"
#include "model/symmetry.h"
#include "model/unit_cell.h"

namespace korvan {

/// What follows from UNIT.
struct CellContents {
  double cell_weight = 0;
  double f000 = 0;
  double mu = 0;       ///< in mm⁻¹
  double density = 0;  ///< in g/cm³
};

/// The diffuse solvent term of SWAT: Fc is multiplied by 1 - g·exp(-8π²·U·s²).
struct Swat {
  double g = 0;
  double u = 0;
};

/// The anisotropic scaling of HOPE. On BASF cards its coefficients follow the batch scales.
struct Hope {
  static constexpr std::size_t coefficient_count = 12;
  std::array<double, coefficient_count> coefficients{};
  bool refined = true;
};

/// The crystal, its atoms and every value that is refined.
struct Model {
  std::string title_text = std::string(76, ' ');  ///< always 76 columns
  double wavelength = 0;
  UnitCell cell;
  CellParameters cell_esd;
  double z_formula = 0;
  SpaceGroup symmetry;
  std::vector<ScatteringType> scattering_types;
  std::optional<std::size_t> hydrogen_sfac;
  CellContents contents;

  std::vector<AtomRecord> atoms;
  std::vector<EquivalentAtom> equivalent_atoms;
  std::vector<Residue> residue_table;

  double osf_squared = 1;  ///< Fo² is this times Fc²
  /// The job gave no overall scale (FVAR's first number within 1e-5 of 1 when squared, or no FVAR), and none
  /// has been estimated or refined since. This is decided once, as the job is read: a scale that refines to 1
  /// stays a scale.
  bool scale_unknown = false;
  std::vector<double> free_variables = {1};  ///< the first is always 1; the scale is in osf_squared
  std::vector<double> batch_scales;  ///< BASF: the scales of batches or the fractions of twin components
  std::optional<Hope> hope;
  std::optional<double> exti;  ///< never together with swat
  std::optional<Swat> swat;

  /// The atom itself, or the atom of which `ref` is a copy.
  AtomIndex source_index(AtomRef ref) const {
    return ref.is_copy() ? equivalent_atoms[ref.index()].source : ref.index();
  }
  const AtomRecord& source(AtomRef ref) const { return atoms[source_index(ref)]; }

  /// A copy is always where its operator takes its source.
  Fractional position(AtomRef ref) const {
    const Fractional x = source(ref).position();
    return ref.is_copy() ? equivalent_atoms[ref.index()].op(x) : x;
  }
  Cartesian cartesian(AtomRef ref) const { return cell.orthogonalize(position(ref)); }

  /// Those of a list of atoms or copies.
  std::vector<Fractional> positions(const auto& refs) const {
    std::vector<Fractional> sites;
    sites.reserve(refs.size());
    for (const AtomRef ref : refs) sites.push_back(position(ref));
    return sites;
  }

  const ScatteringType& type_of(const AtomRecord& atom) const {
    return scattering_types[atom.scattering_type];
  }
  std::optional<std::size_t> find_scattering_type(NameWord name) const;
  bool has_laue_table() const;
  bool is_hydrogen(const AtomRecord& atom) const { return atom.scattering_type == hydrogen_sfac; }

  /// A hydrogen atom without coordinates of its own. Geometry that involves one is shown without esd.
  bool is_riding_hydrogen(AtomRef ref) const;

  /// Uiso, or Ueq of an anisotropic atom.
  double u_equivalent(const AtomRecord& atom) const;

  /// The three neighbours that span the chiral volume of `centre`, in the order of their names. Nothing
  /// unless it is an atom of the table with exactly three, and all four can be present together.
  std::optional<std::array<AtomRef, 3>> chiral_neighbours(AtomRef centre) const;

  /// The order of the neighbours that gives a chiral volume its sign.
  std::array<AtomRef, 3> by_name(std::array<AtomRef, 3> neighbours) const;

  /// The values of the BASF cards: the batch scales, then the HOPE coefficients.
  std::vector<double> basf_values() const;

  /// How many atoms of each scattering type the atom list puts into the cell.
  std::vector<double> atom_list_contents() const;
};

}  // namespace korvan
