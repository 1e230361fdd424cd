/*
 * Checks the atom tables of the CIF: coordinates with their esds, refinement flags and disorder
 * assemblies. The fixture is itself a hand-made structure, so a test fills in atoms, restraints
 * and outcome directly and then either compares raw rows or reads one column back through
 * CifBlock.
 */
#include <gmock/gmock.h>

#include "support/cif_reader.h"
#include "support/hand_made_structure.h"

namespace korvan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AtomSites : public ::testing::Test, public HandMadeStructure {
 protected:
  AtomSites() { settings.acta = 180; }
  std::vector<std::string> column(std::string_view name) const { return CifBlock(report().cif).column(name); }

  void add_disordered(std::string_view name, int part, double occupancy_code) {
    AtomRecord& atom = add_atom(name);
    atom.part = part;
    // A code of 21 is free variable 2, -21 is 1 minus that variable, and 10.5 is fixed at 0.5.
    atom.codes[quantity::sof] = parameter_code(occupancy_code);
  }

  void bond(AtomIndex a, AtomIndex b) {
    model.atoms[a].neighbours.push_back(b);
    model.atoms[b].neighbours.push_back(a);
  }
};

TEST_F(AtomSites, RowsShowTheSiteAndHowItWasRefined) {
  model.symmetry = SpaceGroup({{}, {Eigen::Vector3d(-1, 1, -1).asDiagonal()}}, {{}});
  // The words are x, y, z, sof and the six U. O1 lies on the twofold axis, so its sof of 0.5 times
  // the site's order of 2 is printed as an occupancy of 1, and its Ueq is the mean of 0.02, 0.03
  // and 0.04.
  add_atom("O1", {0.5, 0.25, 0}).current_values = {0.5, 0.25, 0, 0.5, 0.02, 0.03, 0.04, 0, -0.001, 0};
  model.atoms[0].anisotropic = true;
  outcome.esds[0] = {{0, 0.00012, 0, 0, 0.0004, 0.0005, 0.002, 0, 0.0003, 0}, 0.0007};
  add_atom("H1", {0.1, 0.2, 0.3}).afix_code = AfixCode::of(43, 0);
  add_atom("C1", {0.2, 0.2, 0.3}).afix_code = AfixCode::of(66, 0);
  model.atoms[2].current_values[quantity::sof] = 0.612;
  model.atoms[2].part = -1;
  outcome.esds[2].quantities[quantity::sof] = 0.008;

  const std::string cif = report().cif;
  EXPECT_THAT(cif, HasSubstr(" _atom_site_disorder_group \n"
                             "O1 O 0.5000 0.25000(12) 0.0000 0.0300(7) Uani 1 2 d S . . \n"
                             "H1 H 0.1000 0.2000 0.3000 0.050 Uiso 1 1 calc R . . \n"
                             "C1 C 0.2000 0.2000 0.3000 0.050 Uiso 0.612(8) 1 d PG A -1 \n \nloop_ \n"));
  EXPECT_THAT(cif, HasSubstr(" _atom_site_aniso_U_12 \n"
                             "O1 0.0200(4) 0.0300(5) 0.040(2) 0.000 -0.0010(3) 0.000 \n \n_geom_special"));
}

TEST_F(AtomSites, RestraintFlagsFollowTheOrderOfTheRestraints) {
  for (const char* name : {"C1", "C2", "C3", "C4", "C5"}) add_atom(name);
  model.equivalent_atoms = {{.source = 4}};
  restraints.ncsy_equal_u = {{0.1, 0, 3}};
  // C1 gets U from the restraint above before D from here, while C2 gets D before the U of the
  // next one. A flag is not repeated, and C5 stays without any because only its symmetry copy is
  // restrained.
  restraints.distances = {{.pairs = {{0, 1}, {2, AtomRef::copy(0)}, {0, 2}}}};
  restraints.isor = {{0.1, {0, 1}}};
  EXPECT_THAT(column("_atom_site_refinement_flags"), ElementsAre("UD", "DU", "D", "U", "."));
}

TEST_F(AtomSites, AssembliesJoinAtomsByFreeVariableBondAndRiding) {
  add_disordered("C1", 1, 21);
  add_disordered("C2", 1, 10.5);  // alone but for its bond to C5
  add_disordered("C3", 2, -21);
  add_disordered("C4", 1, 31);
  add_disordered("C5", 1, 10.5);
  add_disordered("H5", 1, 10.5);
  add_atom("N6");  // bonded to C4, and so draws in O7
  add_atom("O7");
  add_atom("O8");
  bond(1, 4);
  bond(3, 6);
  bond(6, 7);
  // H5 joins the assembly of C5 by this link alone. C1 and C3 belong together through free
  // variable 2, and C2 and C5, whose occupancies are fixed, through their bond.
  outcome.riding_links[5] = 4;
  EXPECT_THAT(column("_atom_site_disorder_assembly"),
              ElementsAre("A", "B", "A", "C", "B", "B", ".", "C", "."));
  EXPECT_THAT(column("_atom_site_disorder_group"), ElementsAre("1", "1", "2", "1", "1", "1", ".", ".", "."));
}

}  // namespace
}  // namespace korvan::testing
