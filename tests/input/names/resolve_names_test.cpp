/*
 * Checks how the names on cards become atoms once ranges, elements, residues, symmetry codes and
 * PARTs are applied. The tests join cards to one of three shared atom lists, build a
 * ConnectedModel, and compare the text that records or pairs gives for a resolved list. In that
 * text a number after the underscore is a residue, _a and _b are PARTs 1 and 2, and a bar
 * separates records.
 */
#include <gmock/gmock.h>

#include "support/connected_model.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Hydrogens stand between the heavier atoms so that a range shows whether it passes over them.
const std::string molecule = chain("C1 H1 C2 O3 H3 C4 N5 C6");

/// Residue 3 has the alias 103 and lacks CB; the last atom of residue 1 stands after residue 2.
const std::string peptide = "RESI ALA 1\n" + chain("N CA C CB") + "RESI GLY 2\n" + chain("N CA C", 1) +
                            "RESI ALA 1\n" + chain("O", 2) + "RESI ALA 3 103\n" + chain("N CA C O", 3);

/// C1 and C2 exist in PARTs 1 and 2, O1 only in PART 1 and O2 only in PART 2.
const std::string disorder =
    chain("N1 N2 N3") + "PART 1\n" + chain("C1 C2 O1", 1) + "PART 2\n" + chain("C1 C2 O2", 2) + "PART 0\n";

struct Case {
  std::string cards;
  std::string expected;
};

// The line break is added here, so cards need none at their end.
ConnectedModel resolved(const std::string& cards, const std::string& atoms) {
  return ConnectedModel(in_large_cell(cards + '\n' + atoms));
}

TEST(Names, RangesElementsAndLastStandForSeveralAtoms) {
  // C1 > C4 skips H1 and H3, yet a hydrogen named as the end of a range is kept. Elements come in
  // the order of the card, and within one element in the order of the atom list.
  const Case cases[] = {
      {"BLOC 1 C2 H1 C1", "C2 H1 C1"},        {"BLOC 1 C1 > C4", "C1 C2 O3 C4"},
      {"BLOC 1 C1 > C2 > H3", "C1 C2 O3 H3"}, {"BLOC 1 C4 > LAST", "C4 N5 C6"},
      {"BLOC 1 $O $C", "O3 C1 C2 C4 C6"},     {"BLOC 1 C9 LAST", "C6"},
  };
  for (const auto& [cards, expected] : cases) {
    const ConnectedModel job = resolved(cards, molecule);
    EXPECT_EQ(job.records(job.restraints.bloc), expected) << cards;
  }
}

// C1, C2, the > sign and C6 make up the four, although the range spreads to six atoms. CONF N1 >
// N3 has three and is refused below.
TEST(Names, ARangeOnConfIsOneOfItsFourNames) {
  const ConnectedModel job = resolved("CONF C1 C2 > C6", molecule);
  EXPECT_EQ(job.records(job.restraints.geometry.torsions), "C1 C2 O3 C4 N5 C6");
}

TEST(Names, QualifiersAndSuffixesChooseTheResidues) {
  // N_+ and C_- reach into the next and previous residue, so residue 3, with no successor, gives
  // no pair. Without a qualifier the names mean residue 0, which the peptide does not have. In the
  // last case CA-CB is lost because residue 3 lacks CB, and the other pairs stay.
  const Case cases[] = {
      {"DFIX_2 1.5 N CA", "N_2-CA_2"},
      {"DFIX_ALA 1.5 C O", "C_1-O_1 C_3-O_3"},
      {"DFIX_* 1.5 C N_+", "C_1-N_2 C_2-N_3"},
      {"DFIX_GLY 1.5 C_- N", "C_1-N_2"},
      {"DFIX 1.5 O_1 N_103", "O_1-N_3"},
      {"DFIX_103 1.5 N CA", "N_3-CA_3"},
      {"DFIX_SER 1.5 N CA", ""},
      {"DFIX 1.5 N CA", ""},
      {"DFIX_3 1.5 CA CB N CA C O", "C_3-O_3 N_3-CA_3"},
  };
  for (const auto& [cards, expected] : cases) {
    const ConnectedModel job = resolved(cards, peptide);
    EXPECT_EQ(job.records(job.restraints.distances), expected) << cards;
  }
}

TEST(Names, AnElementKeepsToItsResidueUnlessItHasAStar) {
  const ConnectedModel own = resolved("BLOC_ALA 1 $N", peptide);
  EXPECT_EQ(own.records(own.restraints.bloc), "N_1 | N_3");
  const ConnectedModel any = resolved("SIMU 0.04 0.04 50 $N_*", peptide);
  EXPECT_EQ(any.pairs(any.restraints.simu), "N_1-N_2 N_1-N_3 N_2-N_3");
}

TEST(Names, AnInstructionForAllAtomsIsNotRepeatedForEachResidue) {
  const ConnectedModel job = resolved("ANIS\nISOR_* 0.1", peptide);
  ASSERT_EQ(job.restraints.isor.size(), 2);
  // The peptide has 4 + 3 + 1 + 4 = 12 atoms, so a repeat for each residue would make the sum
  // larger.
  EXPECT_EQ(job.restraints.isor[0].atoms.size() + job.restraints.isor[1].atoms.size(), 12);
}

TEST(Names, MissingAtomsShortenOrDropARecord) {
  // A missing atom cuts a CONF list in two, and pieces shorter than four are dropped: C1 C2 and C6
  // go, C2 O3 C4 N5 stays. FLAT closes up instead and needs four atoms left. In SADI the fifth
  // atom, N5, has no partner.
  const ConnectedModel job = resolved(
      "CONF C1 C2 C9 C2 O3 C4 N5 C9 C6\nCONF C1 C2 O3 C9 C4\nFLAT C1 C2 C9 C4\nFLAT C1 C2 C9 C4 C6\n"
      "MPLA C1 C2 C9\nRTAB A C1 C9 C2\nEADP C6 C9 C4 C2\nSIMU C9\nSADI C1 C2 C4 C6 N5",
      molecule);
  EXPECT_EQ(job.records(job.restraints.geometry.torsions), "C2 O3 C4 N5");
  EXPECT_EQ(job.records(job.restraints.flat), "C1 C2 C4 C6");
  EXPECT_EQ(job.records(job.restraints.geometry.planes), "C1 C2 C4 C6");
  EXPECT_EQ(job.records(job.restraints.geometry.rtabs), "");
  EXPECT_EQ(job.records(job.restraints.eadp), "C2 C4 C6");
  EXPECT_EQ(job.pairs(job.restraints.simu), "");
  EXPECT_EQ(job.records(job.restraints.equal_distances), "C1-C2 C4-C6");
}

TEST(Names, UnmatchedNamesAreReportedByKeyword) {
  // DANG is reported under DFIX and HTAB under RTAB. The two names of the first and the four of
  // the second make the 6 in the warning.
  const ConnectedModel job = resolved("HTAB N_1 O9\nDANG_ALA 2.5 N CB C N_+\nSAME_* N CA CB", peptide);
  EXPECT_THAT(job.job.console.text(), HasSubstr(" ** Warning: no match for    6 atoms in  DFIX RTAB  **\n"));
  EXPECT_THAT(job.job.listing.text(),
              HasSubstr("\n Following atoms could not be matched for particular residues for DFIX:\n\n"
                        " CB_3 N_+ \n"
                        "\n Following atoms could not be matched for particular residues for RTAB:\n\n"
                        " O9 O9 O9 O9 \n"));
  EXPECT_THAT(resolved("MORE 0\nDFIX 1.5 C1 C9", molecule).job.listing.text(), Not(HasSubstr("Following")));
}

TEST(Names, EachAtomHasOneCopyForEachSymmetryCode) {
  // C2_$1 is used twice but copied once, so the copies are C2_$1, C2_$7 and N5_$7. The last lies
  // one cell lower in y than N5.
  const ConnectedModel job = resolved(
      "EQIV $1 x+1, y, z\nEQIV $7 x, y-1, z\nDFIX 3 C1 C2_$1 C4 C2_$7 C6 C2_$1\nHTAB O3 N5_$7", molecule);
  EXPECT_EQ(job.records(job.restraints.distances), "C1-C2_$1 C4-C2_$7 C6-C2_$1");
  ASSERT_EQ(job.model.equivalent_atoms.size(), 3);
  ASSERT_EQ(job.restraints.geometry.hydrogen_bonds.size(), 1);
  const AtomRef acceptor = job.restraints.geometry.hydrogen_bonds[0].acceptor;
  EXPECT_TRUE(job.model.position(acceptor).isApprox(job.atom("N5").position() - Fractional(0, 1, 0)));
}

TEST(Namesakes, PairsAreRepeatedInEveryPartUnlessAnAtomDecides) {
  // O2 exists in PART 2 alone and so settles the whole card: N1 pairs with C1_b and not with C1_a.
  // O1 and O2 share no PART, so a card with both gives nothing. N1-N2 has no namesakes and appears
  // once.
  const Case cases[] = {
      {"DFIX 1.5 N1 C1", "N1-C1_a N1-C1_b"},
      {"DFIX 1.5 C1 C2 N1 N2", "C1_a-C2_a N1-N2 C1_b-C2_b"},
      {"DFIX 1.5 C2 O2 N1 C1", "C2_b-O2_b N1-C1_b"},
      {"DFIX 1.5 C2 O2 C2 O1", ""},
  };
  for (const auto& [cards, expected] : cases) {
    const ConnectedModel job = resolved(cards, disorder);
    EXPECT_EQ(job.records(job.restraints.distances), expected) << cards;
  }
}

TEST(Namesakes, PlanesAreMadeForEachPartAndSetsTakeAllParts) {
  // FLAT makes a plane for each PART with N1 and N2 in both, while EADP and BLOC gather the
  // namesakes into one record.
  const ConnectedModel job = resolved("FLAT N1 N2 C1 C2\nEADP C2\nBLOC 1 C1 N1\nBLOC 1 $C", disorder);
  EXPECT_EQ(job.records(job.restraints.flat), "N1 N2 C1_b C2_b | N1 N2 C1_a C2_a");
  EXPECT_EQ(job.records(job.restraints.eadp), "C2_a C2_b");
  EXPECT_EQ(job.records(job.restraints.bloc), "C1_a N1 C1_b | C1_a C2_a C1_b C2_b");
}

TEST(Names, Refusals) {
  // EQIV defines $1 alone, which is why $2 has no instruction. With $1 the atom itself is at
  // fault: N9 does not exist, and C1 stands in two PARTs.
  const Case cases[] = {
      {"SIMU $S", "UNKNOWN SFAC ELEMENT $S  "},
      {"SIMU 0.1 > N2", "MISPLACED >   "},
      {"SIMU N1 > 0.1", "MISPLACED >   "},
      {"SIMU N1 > $C", "MISPLACED $C  "},
      {"SIMU N3 > N1", "CANNOT RESOLVE SIMU .. N3   > N1  "},
      {"SAME N9 < N1", "CANNOT RESOLVE SAME .. N9   < N1  "},
      {"DFIX 2 N1 N2_$0", "SYMMETRY CODE $0   OUTSIDE ALLOWED RANGE OF $1 - $1256"},
      {"DFIX 2 N1 N9_$2", "NO EQIV INSTRUCTION FOR SYMMETRY OPERATION $2  "},
      {"DFIX 2 N1 N9_$1", "CANNOT FIND ATOM N9   IN RESIDUE 0    FOR OPERATION $1  "},
      {"DFIX 2 O1 C1_$1", "AMBIGUOUS ATOM C1  _$1   FOR SYMMETRY TRANSFORMATION"},
      {"CONF N1 N2 N3 C1", "MULTIPLE ATOMS WITH SAME NAMES NOT COMPATIBLE WITH CONF INSTRUCTION"},
      {"RTAB A N1 > O1", "WRONG NUMBER OF ATOM NAMES"},
      {"CONF N1 > N3", "WRONG NUMBER OF ATOM NAMES"},
      {"CHIV 0 N1 > N3", "MISPLACED >   "},
  };
  for (const auto& [cards, expected] : cases) {
    EXPECT_EQ(refusal_of("EQIV $1 -x, y, z\n" + cards + '\n' + disorder), expected);
  }
}

}  // namespace
}  // namespace korvan::testing
