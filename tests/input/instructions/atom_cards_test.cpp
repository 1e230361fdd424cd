/*
 * Reads short card decks through ReadJob and compares what the atom records then hold: coded
 * numbers, inherited settings, ANIS and OMIT marks, and the names of hydrogen atoms that HFIX
 * adds. Many expectations are one string over the atoms in file order, so an extra, missing or
 * misplaced atom shows up too. The order of the cards is part of the input, since instructions
 * such as PART and ANIS act on the atoms after them.
 */
#include <gmock/gmock.h>

#include "support/read_job.h"

namespace korvan::testing {
namespace {

using ::testing::EndsWith;

/// The numbers that the last atom would have on an atom line.
std::string last_atom_line(const std::string& cards) {
  // Hydrogen atoms made by HFIX follow their parent, so in those cases the last record is a
  // generated one.
  const AtomRecord atom = ReadJob(after_unit(cards)).model.atoms.back();
  std::vector<double> numbers;
  for (std::size_t i = 0; i < atom.quantity_count(); ++i) numbers.push_back(written_form(atom.codes[i], 0));
  return fmt::format("{:.6g}", fmt::join(numbers, " "));
}

TEST(AtomCards, DefaultsAndOverrides) {
  // MOVE applies its sign and shift but keeps the fixing 10 apart: y = 10.25 under 1 1 0.5 -1
  // becomes 10 + 1 - 0.25 = 10.75. The occupancy 21 of PART replaces the atom's own, and an AFIX
  // occupancy of 11 does not displace it. HFIX 123 halves the parent's -21 to -20.5.
  const std::pair<const char*, const char*> cases[] = {
      {"C1 1 .1 .2 .3", "0.1 0.2 0.3 11 0.05"},
      {"TEMP -50\nC1 1 .1 .2 .3 0.5", "0.1 0.2 0.3 0.5 0.04"},
      {"TEMP -100\nC1 1 .1 .2 .3", "0.1 0.2 0.3 11 0.03"},
      {"Q1 1 .1 .2 .3 11 0.06 2.35", "0.1 0.2 0.3 11 0.06"},
      {"AFIX 3 1 10.5 -1.3\nH1 2 .1 .2 .3 11 0.05", "0.1 0.2 0.3 10.5 -1.3"},
      {"FVAR 1 .5\nPART 1 21\nAFIX 1 0 11 0.2\nC1 1 .1 .2 .3 1 .01 .02 .03 .04 .05 .06",
       "0.1 0.2 0.3 21 0.01 0.02 0.03 0.04 0.05 0.06"},
      {"PART 1 10.5\nAFIX 1 0 10.2 0.2\nPART 0\nAFIX 0\nC1 1 .1 .2 .3", "0.1 0.2 0.3 11 0.05"},
      {"MOVE 1 1 0.5 -1\nC1 1 .1 10.25 .3", "0.9 10.75 0.2 11 0.05"},
      {"MOVE 0 3.5 -4\nC1 1 .1 1.4 -.9", "0.1 4.9 -4.9 11 0.05"},
      {"HFIX 43 C1\nC1 1 .1 .2 .3 10.5", "0 0 0 10.5 -1.2"},
      {"HFIX 147 O1\nO1 4 .1 .2 .3", "0 0 0 11 -1.5"},
      {"FVAR 1 .5\nHFIX 123 0.08 C1\nC1 1 .1 .2 .3 -21", "0 0 0 -20.5 0.08"},
  };
  for (const auto& [cards, numbers] : cases) EXPECT_EQ(last_atom_line(cards), numbers) << cards;
}

TEST(AtomCards, CodesAreDecodedWithTheFreeVariables) {
  // The free variables are 0.5, 0.6 and 0.04. So 9.75 is -0.25 held fixed, 30.5 is 0.5 times the
  // third, 21 is the second itself, and -21 is 1 - 0.6 = 0.4.
  const ReadJob read(after_unit("FVAR 0.5 0.6 0.04\nC1 1 -0.1 9.75 30.5 21 31\nC2 1 0 0 0 -21"));
  EXPECT_THAT(
      read.atom("C1").current_values,
      ::testing::Pointwise(::testing::DoubleNear(1e-12), {-0.1, -0.25, 0.02, 0.6, 0.04, 0., 0., 0., 0., 0.}));
  EXPECT_NEAR(read.atom("C2").occupancy(), 0.4, 1e-12);
}

TEST(AtomCards, AtomsInheritTheInstructionsInForce) {
  // The bare PART and SPEC cards restore the defaults, but MOLE 3 goes on. CONN 4 1.5 for N1 holds
  // against the later CONN 6, which serves atoms not named.
  const ReadJob read(after_unit("CONN 4 1.5 N1\nRESI 12 ALA\nPART -1\nMOLE 3\nSPEC 0.4\nCONN 6\nCONN 0 O1\n" +
                                atom_lines("C1 O1") + "RESI 0\nPART\nSPEC\n" + atom_lines("N1")));
  EXPECT_EQ(read.each_atom([](const AtomRecord& atom) {
    return fmt::format("[{}{} {} {} {} {} {}]", atom.residue_class.text(), atom.residue_number, atom.part,
                       atom.mole_number, atom.spec_tolerance, atom.max_bonds, atom.covalent_radius);
  }),
            "[ALA12 -1 3 0.4 6 0.77] [ALA12 -1 3 0.4 0 0.66] [0 0 3 0.2 4 1.5]");
}

TEST(AtomCards, AnisSelectsByCountNameElementRangeAndResidue) {
  const std::string atoms = atom_lines("C1 H1 N2 C3") + "C4 1 0 0 0 11 .1 .1 .1 0 0 0\n" + atom_lines("O5");
  const std::string residues = "RESI ALA 1\n" + atom_lines("N1 C1 O1") + "RESI GLY 2\n" +
                               atom_lines("N1 C1 O2") + "RESI ALA 3\n" + atom_lines("N1 C1 O3");
  // Hydrogen atoms are passed over unless named, and C4 already has its six values. Only atoms
  // after the card are taken, so N0 > N2 picks C1 and N2. A name without a suffix does not reach
  // into residues; _* repeats the range per residue, while O1_1 > C1_3 runs across them in file
  // order.
  const std::pair<std::string, const char*> cases[] = {
      {"ANIS\n" + atoms, "C1 N2 C3 O5"},
      {"ANIS 2\n" + atoms, "C1 N2"},
      {"ANIS H1 C4 $O\n" + atoms, "H1 O5"},
      {"ANIS C1 > C3\n" + atoms, "C1 N2 C3"},
      {"ANIS C3 > LAST\n" + atoms, "C3 O5"},
      {atom_lines("N0 O0") + "ANIS N0 > N2\n" + atoms, "C1 N2"},
      {"ANIS $O\n" + residues, ""},
      {"ANIS_ALA $O\n" + residues, "O1 O3"},
      {"ANIS_* N1 > C1\n" + residues, "N1 C1 N1 C1 N1 C1"},
      {"ANIS O1_1 > C1_3\n" + residues, "O1 N1 C1 O2 N1 C1"},
  };
  for (const auto& [cards, selected] : cases) {
    EXPECT_EQ(ReadJob(after_unit(cards)).atoms_with(&AtomRecord::awaits_anis), selected) << cards;
  }
}

TEST(AtomCards, HfixNamesItsAtomsAfterTheirParent) {
  // A new name must still be free: with H1A present, C1 gets H1, N1 gets H1B and O1 gets H1C.
  // After HG9 the last character goes on with X, Y and Z. The first HFIX that matches an atom
  // holds, so C2 with code 0 gets nothing from $C.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"HFIX 43 C3", "C3", "C3 H3"},
      {"HFIX 23 N", "N", "N H0A H0B"},
      {"HFIX 33 CB", "CB", "CB HB1 HB2 HB3"},
      {"HFIX 93 C12A", "C12A", "C12A H12A H12B"},
      {"HFIX 43 C1 N1 O1", "H1A C1 N1 O1", "H1A C1 H1 N1 H1B O1 H1C"},
      {"HFIX 123 CG NG", "CG NG", "CG HG1 HG2 HG3 HG4 HG5 HG6 NG HG7 HG8 HG9 HGX HGY HGZ"},
      {"HFIX 13 C1\nHFIX 0 C2\nHFIX 23 $C", "C1 C2 C3", "C1 H1 C2 C3 H3A H3B"},
  };
  for (const auto& [cards, atoms, names] : cases) {
    EXPECT_EQ(ReadJob(after_unit(std::string(cards) + '\n' + atom_lines(atoms))).atom_names(), names);
  }
  const std::string residue = atom_lines("CA");
  EXPECT_EQ(ReadJob(after_unit("HFIX_* 13 CA\nRESI 1\n" + residue + "RESI 2\n" + residue)).atom_names(),
            "CA HA CA HA");
}

TEST(AtomCards, OmitReachesGeneratedHydrogenAtoms) {
  // The OMIT card comes before the atoms and before HFIX, so it has to reach names that do not
  // exist yet.
  const auto omitted = [](const std::string& omit) {
    return ReadJob(after_unit(omit + "\nHFIX 43 $C\n" + atom_lines("C1 C2")))
        .atoms_with(&AtomRecord::omitted);
  };
  EXPECT_EQ(omitted("OMIT $H"), "H1 H2");
  EXPECT_EQ(omitted("OMIT C2"), "C2 H2");
}

TEST(AtomCards, UnknownNamesAreWarnedOf) {
  // OMIT H1 draws no warning, because HFIX makes that atom.
  const ReadJob read(after_unit("ANIS C1 C9 $S > LAST\nHFIX 43 C1 C1_5\nOMIT H1\n" + atom_lines("C1")));
  EXPECT_THAT(read.job.listing.text(), EndsWith("\n\n ** Unknown atom C9 in ANIS instruction **\n"
                                                "\n ** Unknown atom $S in ANIS instruction **\n"
                                                "\n ** Unknown atom C1_5 in HFIX instruction **\n"));
  EXPECT_THAT(read.job.console.text(), EndsWith(" ** Warning: no match for    2 atoms in ANIS **\n"
                                                " ** Warning: no match for    1 atoms in HFIX **\n"));
}

TEST(AtomCards, NamesakesInDifferentPartsFormARing) {
  const ReadJob read(after_unit("PART 1\n" + atom_lines("C1 H1 H1") + "PART 2\n" + atom_lines("C1 H1") +
                                "PART 3\n" + atom_lines("C1") + "RESI 1\n" + atom_lines("C1")));
  // Indices 0, 3 and 5 close one ring, 1 and 4 another. The second H1 of part 1 and the C1 of
  // residue 1 stay outside.
  EXPECT_EQ(read.each_atom([](const AtomRecord& atom) {
    return atom.next_namesake ? std::to_string(*atom.next_namesake) : "-";
  }),
            "3 4 - 5 1 0 -");
}

}  // namespace
}  // namespace korvan::testing
