/*
 * Checks single items of the CIF: formula, cell, crystal, refinement and weighting details. Each
 * test sets only the fields of the hand-made structure that matter to it, then looks for exact
 * lines in the text or asks CifBlock for a value. Building a CifBlock is a check as well, since it
 * throws on text that is not valid CIF.
 */
#include <gmock/gmock.h>

#include "support/cif_reader.h"
#include "support/hand_made_structure.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CifItems : public ::testing::Test, public HandMadeStructure {
 protected:
  CifItems() { settings.acta = 180; }
  CifBlock block() const { return CifBlock(report().cif); }
};

TEST_F(CifItems, FormulaPutsCarbonAndHydrogenFirst) {
  model.z_formula = 2;
  model.scattering_types.clear();
  // Counts are per cell and get divided by 2. Thus 5 NA become Na2.50, 2 O become a bare O, and 0
  // N stay as N0, while the negative count of S is left out. After C and H the order is
  // alphabetical.
  for (const auto& [name, count] :
       {std::pair("O", 2), {"NA", 5}, {"H", 24}, {"N", 0}, {"BR", 4}, {"C", 20}, {"S", -1}}) {
    model.scattering_types.push_back({.name = NameWord(name), .unit_count = static_cast<double>(count)});
  }
  EXPECT_THAT(report().cif, HasSubstr("_chemical_formula_sum \n 'C10 H12 Br2 N0 Na2.50 O' \n"));
}

TEST_F(CifItems, FormulaTooLongForALineIsFolded) {
  // 300 entries of seven characters with blanks between them make 2399 characters, beyond the 2048
  // that CIF allows on a line. Comparing words leaves open where the folds come.
  model.scattering_types.assign(300, {.name = NameWord("CL"), .unit_count = 12.5});
  EXPECT_EQ(words_of(block().text("_chemical_formula_sum")), std::vector<std::string>(300, "Cl12.50"));
}

TEST_F(CifItems, WhatIsNotKnownIsAQuestionMarkOrLeftOut) {
  // No common X-ray tube has this wavelength, so the radiation type is unknown.
  model.wavelength = 0.9;
  // The -1 entry adds an inversion centre, and a centrosymmetric structure has no Flack parameter.
  model.symmetry = SpaceGroup({{}}, {{1, {}}, {-1, {}}});
  const CifBlock cif = block();
  for (const char* name : {"_exptl_crystal_size_mid", "_exptl_absorpt_correction_T_min",
                           "_diffrn_radiation_type", "_refine_ls_extinction_coef"}) {
    EXPECT_EQ(cif.text(name), "?") << name;
  }
  for (const char* name : {"_refine_ls_abs_structure_Flack", "_refine_ls_extinction_expression",
                           "_atom_site_aniso_label", "_geom_bond_distance", "_geom_angle"}) {
    EXPECT_FALSE(cif.has(name)) << name;
  }
}

TEST_F(CifItems, ValuesStartInColumn35) {
  model.wavelength = 0.7107;
  // The volume's esd follows from the edges: 0.003/10 and 0.004/10 of 1000 are 0.3 and 0.4, which
  // combine to 0.5. The esd of β adds nothing at 90°, where the derivative of sin β is zero.
  model.cell_esd = {{0.003, 0.004, 0}, {0, 0.012, 0}};
  model.z_formula = 0.5;
  // Half a formula unit per cell turns a cell weight of 100 into a formula weight of 200. In the
  // transmissions, 1.5 is mu times the largest size, 5 · 0.3, and T_max takes the smallest size,
  // 0.1.
  model.contents = {.cell_weight = 100, .f000 = 1234, .mu = 5};
  model.exti = 0.01234;
  settings.crystal_size = {0.3, 0.1, 0.2};
  settings.temperature = -173;
  settings.bloc_period = 2;
  // sin θ is √0.25 = 0.5, hence 30°.
  data.statistics.sin2theta_max = 0.25;
  outcome.exti_esd = 0.0005;
  // The Flack value is cut off at 10, and the shift below is printed without its sign.
  outcome.flack = {12, 0.3};
  outcome.shift_stats.largest = -0.012;

  const std::string cif = report().cif;
  for (const char* line : {
           "_chemical_formula_weight          200.00",    "_cell_length_a                    10.000(3)",
           "_cell_length_c                    10.000",    "_cell_angle_beta                  90.000(12)",
           "_cell_volume                      1000.0(5)", "_cell_formula_units_Z             0.50",
           "_cell_measurement_temperature     100(2)",    "_exptl_crystal_size_mid           0.20",
           "_exptl_crystal_F_000              1234",
           "_exptl_absorpt_correction_T_min   0.3154",  // exp(-1.5/1.3)
           "_exptl_absorpt_correction_T_max   0.6347",  // exp(-0.5/1.1)
           "_diffrn_radiation_type            MoK\\a",    "_diffrn_reflns_theta_max          30.00",
           "_refine_ls_structure_factor_coef  Fsqd ",     "_refine_ls_matrix_type            fullcycle",
           "_refine_ls_extinction_coef        0.0123(5)", "_refine_ls_abs_structure_Flack    10.0(3)",
           "_refine_ls_shift/su_max           0.012",     " 'Cl'  'Cl'   0.0000   0.0000",
       }) {
    EXPECT_THAT(cif, HasSubstr(fmt::format("\n{} \n", line)));
  }
}

TEST_F(CifItems, WeightingSchemeHasAShortAndALongForm) {
  settings.weights = {.a = 0.0543, .b = 1.2345};
  EXPECT_EQ(block().text("_refine_ls_weighting_details"),
            R"(calc w=1/[\s^2^(Fo^2^)+(0.0543P)^2^+1.2345P] where P=(Fo^2^+2Fc^2^)/3)");

  // A value beyond a and b brings out the long form. The negative third weight gives the factor 1
  // - exp(-3s²), and the last one, 0.25, splits P into 0.25 Fo² and 0.75 Fc².
  settings.weights = {0.1, 0.2, -3, 0.4, 0.5, 0.25};
  EXPECT_EQ(block().text("_refine_ls_weighting_details"),
            " calc \n [1.00000+-1.00000exp(-3.00(sin\\q/\\l)^2^)]/ \n"
            "   [\\s^2^(Fo^2^)+0.4000+0.2000*P+(0.1000P)^2^+0.5000sin\\q/\\l] \n"
            " where P = 0.25000Fo^2^ + 0.75000Fc^2^ ");
}

TEST_F(CifItems, OddNamesAndNumbersLeaveTheFileValid) {
  add_atom("C1").name = NameWord("DATA");
  // With the residue number the label becomes DATA_1, which unquoted would read as the start of a
  // new data block.
  model.atoms[0].residue_number = 1;
  model.scattering_types[0] = {.name = NameWord("X'"), .dispersion = {-1234.5, 1e30}, .unit_count = 1};
  // These are the two bytes of one UTF-8 letter, and each becomes a question mark.
  model.scattering_types[2].name = NameWord("\xc3\x85");
  outcome.geometry.bonds = {{0, {{0, {1.5}}}}};
  outcome.agreement.goof = std::nan("");

  const CifBlock cif = block();
  EXPECT_THAT(cif.column("_atom_type_symbol"), ElementsAre("X'", "H", "??", "O", "Cl"));
  EXPECT_EQ(cif.text("_atom_site_label"), "DATA_1");
  EXPECT_EQ(cif.text("_geom_bond_atom_site_label_2"), "DATA_1");
}

}  // namespace
}  // namespace korvan::testing
