/*
 * Checks the cards that describe the crystal: symmetry operators and lattices, EQIV codes,
 * scattering types with their cell contents, and the LAUE table. Short decks are read through
 * ReadJob, or through crystal when only the model matters, and operators are compared in the
 * uniform text that operator_text gives them. Expected totals follow from the numbers on the
 * cards, so a change to a card needs a matching change in the expectation. One test needs measured
 * files and is skipped without them.
 */
#include <gmock/gmock.h>

#include "model/labels.h"
#include "support/read_job.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

// Reads the cards in a cubic cell of 1000 Å³ with one formula unit, which keeps the contents easy
// to work out by hand.
Model crystal(double wavelength, std::string_view cards) {
  return ReadJob(fmt::format("CELL {} 10 10 10 90 90 90\nZERR 1\n{}", wavelength, cards)).model;
}

TEST(CrystalCards, MeasuredJobsAreReadToTheEnd) {
  if (const auto missing = missing_measured_files({"glyala.ins", "riding.ins"})) GTEST_SKIP() << *missing;
  // Both jobs must give the same contents and atoms, hence one set of expectations.
  for (const char* name : {"glyala.ins", "riding.ins"}) {
    const std::optional<std::string> text = measured_file(name);
    const ReadJob read(*text);
    EXPECT_THAT(read.job.listing.text(),
                HasSubstr("\n\n V =      689.07     F(000) =     312.0     Mu =   0.07 mm-1      Cell Wt =   "
                          "   584.60    Rho =  1.409\n\n"));
    EXPECT_EQ(read.atom_names(), "N1 H1A H1B H1C C2 H2A H2B C3 O4 N5 H5 C6 H6 C7 C8 H8A H8B H8C O9 O10");
    EXPECT_EQ(read.atoms_with(&AtomRecord::awaits_anis), "N1 C2 C3 O4 N5 C6 C7 C8 O9 O10");
    EXPECT_EQ(read.model.symmetry.operations().size(), 4);
  }
}

TEST(CrystalCards, OperatorsMayBeWrittenInManyWays) {
  // Decimals near a simple fraction come out as that fraction: .3333 as 1/3 and 1.667 as 5/3.
  // Constants on both sides of the letter are added, so 1+X+0.125 is x+9/8.
  const std::pair<const char*, const char*> cases[] = {
      {"-X, 1/2+Y, -Z", "-x, y+1/2, -z"},
      {"y - x , -x, z + .3333", "-x+y, -x, z+1/3"},
      {"0.5-x,+y-1/4,1.667-z ! remark", "-x+1/2, y-1/4, -z+5/3"},
      {"1+X+0.125,-1Y,Z-2", "x+9/8, -y, z-2"},
  };
  for (const auto& [text, expected] : cases) {
    const ReadJob read(after_unit(fmt::format("EQIV $12 X,Y,Z\nEQIV $12 {}", text)));
    EXPECT_EQ(operator_text(read.store.eqiv_table.at(12)), expected);
  }
}

TEST(CrystalCards, CodesOfUpToThreeDigitsLeaveTheOperatorWhole) {
  // A blank, comma, tab, underscore or letter may follow the code, but a sign belongs to the
  // operator: dropping it from $125-X+1/2 would turn -x into x.
  const std::pair<const char*, int> cases[] = {
      {"$999 -X+1/2,-Y,Z", 999},
      {"$7,-X+1/2,-Y,Z", 7},
      {"$05 -X+1/2 , -Y , Z", 5},
      {"$3\t-X+1/2,-Y,Z", 3},
      {"$4_-X+1/2,-Y,Z", 4},
      {"$6A,-X+1/2,-Y,Z", 6},
      // The operator may touch the code.
      {"$125-X+1/2,-Y,Z", 125},
      {"$12-X+1/2,-Y,Z", 12},
      {"$1-X+1/2,-Y,Z", 1},
      {"$10+1/2-X,-Y,Z", 10},
  };
  for (const auto& [text, code] : cases) {
    const ReadJob read(after_unit(fmt::format("EQIV {}", text)));
    EXPECT_EQ(operator_text(read.store.eqiv_table.at(code)), "-x+1/2, -y, z") << text;
  }
}

TEST(CrystalCards, ACodeGivenAgainTakesTheLaterOperatorWithAWarning) {
  const auto warning = [](int code) {
    return fmt::format(" ** Warning: EQIV ${} given again; the later operator replaces the earlier **\n",
                       code);
  };
  struct Case {
    std::string cards;
    std::string warnings;
    const char* last_operator;  ///< that of $1
  };
  // Codes are compared as numbers, so $01 and $001 mean $1. In the second case both later cards
  // for $1 change the operator, which makes two warnings, while $2 has a code of its own and gives
  // none.
  const Case cases[] = {
      {"EQIV $1 -X,-Y,-Z\nEQIV $1 X,Y,1+Z", warning(1), "x, y, z+1"},
      {"EQIV $1 -X,-Y,-Z\nEQIV $2 X,Y,1+Z\nEQIV $01 X,Y,-Z\nEQIV $1 X,-Y,Z", warning(1) + warning(1),
       "x, -y, z"},
      // The same operator again replaces nothing.
      {"EQIV $1 -X,-Y,-Z\nEQIV $001 -x, -y, -z", "", "-x, -y, -z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    const ReadJob read(after_unit(c.cards));
    EXPECT_EQ(operator_text(read.store.eqiv_table.at(1)), c.last_operator);
    for (const TextFile* file : {&read.job.listing, &read.job.console}) {
      std::string warnings;
      for (const std::string& line : lines_of(file->text())) {
        if (line.find("Warning") != std::string::npos) warnings += line + '\n';
      }
      EXPECT_EQ(warnings, c.warnings);
    }
  }
}

TEST(CrystalCards, LatticesMultiplyTheOperators) {
  // The last operation combines the last SYMM card, the inversion and the last centring shift. For
  // LATT 2 with -X,-Y,Z that is x, y, -z shifted by 1/2 on all axes. A negative LATT leaves the
  // inversion out.
  const std::pair<const char*, const char*> last_operations[] = {
      {"", "-x, -y, -z"},
      {"LATT -1", "x, y, z"},
      {"LATT 2\nSYMM -X,-Y,Z", "x+1/2, y+1/2, -z+1/2"},
      {"LATT -3\nSYMM -Y,X-Y,Z\nSYMM Y-X,-X,Z", "-x+y+1/3, -x+2/3, z+2/3"},
      {"LATT 4", "-x+1/2, -y+1/2, -z"},
      {"LATT -5", "x, y+1/2, z+1/2"},
      {"LATT -6", "x+1/2, y, z+1/2"},
      {"LATT -7", "x+1/2, y+1/2, z"},
  };
  for (const auto& [cards, expected] : last_operations) {
    const Model model = crystal(1, std::string(cards) + "\nSFAC C\nUNIT 1");
    EXPECT_EQ(operator_text(model.symmetry.operations().back()), expected) << cards;
  }
}

TEST(CrystalCards, EveryElementHasAsManyElectronsAsItsPlace) {
  int atomic_number = 0;
  for (const std::string& symbol :
       words_of("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se "
                "Br Kr "
                "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho "
                "Er Tm Yb "
                "Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu")) {
    // With one atom in the cell F(000) is its electron count, and the symbols run in order of
    // atomic number from 1.
    EXPECT_EQ(crystal(1, "SFAC " + symbol + "\nUNIT 1").contents.f000, ++atomic_number) << symbol;
  }
}

TEST(CrystalCards, DispersionFollowsTheWavelength) {
  const auto carbon_at = [](double wavelength) {
    return crystal(wavelength, "SFAC C\nUNIT 1").scattering_types[0].dispersion.imaginary;
  };
  // These are the tabled values for Cu, Mo and Ag radiation; the wavelength picks one of them,
  // without interpolation.
  EXPECT_EQ(carbon_at(1.0), 0.0091);
  EXPECT_EQ(carbon_at(0.6), 0.0016);
  EXPECT_EQ(carbon_at(0.56), 0.0009);
}

TEST(CrystalCards, TypesMayBeSpelledOutAndChanged) {
  const Model model =
      crystal(1.54,
              "SFAC $D\nSFAC Ti4 1 2 3 4 5 6 7 8 2.5 0.2 1.8 1000 1.5 48\nSFAC Ni 10.3 0.1 500 1.2 58\n"
              "DISP $Ti4 -0.3\nDISP D 0 0.5 100\nUNIT 10 2 1");
  EXPECT_EQ(model.hydrogen_sfac, 0);
  // UNIT gives 10 D, 2 Ti4 and 1 Ni, so the weights are 10 * 2.014, 2 * 48 and 58.
  EXPECT_NEAR(model.contents.cell_weight, 20.14 + 96 + 58, 1e-9);
  // For Ti4 the four amplitudes 1, 3, 5, 7 and the constant 2.5 add up to 18.5. Ni, given by a
  // constant form factor, adds nothing.
  EXPECT_NEAR(model.contents.f000, 10 + 2 * 18.5, 1e-9);
  // The absorption of D, 10 * 100, comes from its DISP card.
  EXPECT_NEAR(model.contents.mu, (1000 + 2000 + 500) * 0.1 / 1000, 1e-9);

  const ScatteringType& titanium = model.scattering_types[1];
  EXPECT_EQ(titanium.form_factor.b, (std::array<double, 4>{2, 4, 6, 8}));
  EXPECT_EQ(titanium.dispersion.real, -0.3);
  EXPECT_EQ(titanium.dispersion.imaginary, 1.8);
  EXPECT_EQ(titanium.covalent_radius, 1.5);
  EXPECT_EQ(model.scattering_types[2].form_factor.at(0.4), 10.3);
}

TEST(CrystalCards, LaueTableIsReadInFixedColumns) {
  // The columns are 7, 8 and 8 wide, so 0.500-10.0000 is two numbers with no blank between them.
  // 1500 without a point means 1.500, and its empty last column counts as 0. Halfway, at 1.0, the
  // values are (-10 - 8) / 2 = -9 and 0.2 / 2 = 0.1.
  const ReadJob read(
      after_unit(atom_lines("O1") + "LAUE $O\n  0.100\n  0.500-10.0000   0.200\n   1500  -8.000\n\nHKLF 2"));
  const Dispersion midway = read.model.scattering_types[3].dispersion_at(1.0);
  EXPECT_NEAR(midway.real, -9, 1e-9);
  EXPECT_NEAR(midway.imaginary, 0.1, 1e-9);
  EXPECT_EQ(read.settings.merg_code, 1);
}

}  // namespace
}  // namespace korvan::testing
