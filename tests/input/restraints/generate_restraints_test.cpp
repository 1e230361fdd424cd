/*
 * Checks which restraints and geometry records come out of the instruction cards, and how they are
 * listed. Most tests pass cards and atoms to generated(), which builds a connected model in one
 * step, and then compare the records as short texts of atom labels. These texts also fix the order
 * of the groups and of the atoms in them, so a change of sorting shows up as a failure. Messages
 * are checked in the listing and console of the same model. One random test compares the grouping
 * of equal distances with a slow, plain method.
 */
#include <gmock/gmock.h>

#include <random>

#include "support/connected_model.h"

namespace korvan::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// C1 and O5 are the ends of the chain; H1 hangs on C1 and must not stop C1 from counting as
// terminal.
const std::string butanol = chain("C1 H1 C2 C3 C4 O5");

/// C0 with three neighbours, not in the order of their names or their distances.
const std::string pyramid = atom_at("C0", {0, 0, 0}) + atom_at("O1", {1.3, 0, 0.4}) +
                            atom_at("C2", {-0.7, 1.3, 0.4}) + atom_at("N3", {-0.7, -1.2, 0.4});

// The cards come before the atoms. Tests whose cards must stand between or behind atoms, as SAME
// must, put everything into `cards` and pass no atoms.
ConnectedModel generated(const std::string& cards, const std::string& atoms = butanol) {
  return ConnectedModel(in_large_cell(cards + '\n' + atoms));
}

/// Such as "C1-C2 0.01, C1-C3 0.02".
std::string with_sigmas(const ConnectedModel& job, const std::vector<DisplacementPair>& pairs) {
  return job.joined(pairs, ", ", [&](const DisplacementPair& pair) {
    return fmt::format("{} {:.3g}", job.pairs(std::array{pair}), pair.sigma);
  });
}

// Keeps the order of the records and of the bonded atoms, such as "C1: C2, C2: O3 C1".
std::string bond_table(const ConnectedModel& job) {
  return job.joined(job.restraints.geometry.bonds, ", ", [&](const BondRecord& record) {
    return job.label(record.centre) + ": " +
           job.joined(record.bonded, " ", [&](const BondedAtom& bonded) { return job.label(bonded.atom); });
  });
}

TEST(Distances, PairsAreGroupedByTargetAndSigma) {
  // Groups are sorted by target and then by sigma, so the negative target comes first. DFIX
  // without a sigma uses 0.02 and DANG 0.04, which is why the DANG for C1-C3 shares a group with
  // the DFIX 2.4 0.04. In the last case the third target is 1.6e-5 above the first, but only 8e-6
  // above the second.
  const std::pair<std::string, std::string> cases[] = {
      {"DANG 2.4 C1 C3\nDFIX 1.5 0.03 C3 C4\nDFIX 1.5 C2 C1\nDFIX -3 C1 O5\n"
       "DFIX 2.4 0.04 C2 C4\nDFIX 1.5 C2 C3",
       "C1-O5 | C2-C1 C2-C3 | C3-C4 | C1-C3 C2-C4"},
      // Targets within 2e-5 of each other are ordered by sigma.
      {"DFIX 1.49999 0.03 C1 C2\nDFIX 1.5 0.01 C2 C3", "C2-C3 | C1-C2"},
      // Each target is compared with the one before it, not with the first of the group.
      {"DFIX 1.5 C1 C2\nDFIX 1.500008 C2 C3\nDFIX 1.500016 C3 C4", "C1-C2 C2-C3 C3-C4"},
  };
  for (const auto& [cards, expected] : cases) {
    const ConnectedModel job = generated(cards);
    EXPECT_EQ(job.records(job.restraints.distances), expected) << cards;
  }

  const ConnectedModel job = generated(cases[0].first);
  const std::vector<DistanceRestraint>& groups = job.restraints.distances;
  // Must hold before the groups are indexed.
  ASSERT_EQ(groups.size(), 4);
  EXPECT_FALSE(groups[2].dang);
  // A group counts as DANG here although its second pair, C2-C4, came from DFIX.
  EXPECT_TRUE(groups[3].dang);
  EXPECT_DOUBLE_EQ(groups[3].sigma, 0.04);
}

// The second and fourth cards share C2-C3, whatever the order of its atoms, and become one group.
// C1-C2 also occurs on the first card, but with sigma 0.03, so that group stays apart. The last
// card compares C1-C4 with itself and with an atom's distance to itself and so adds nothing.
TEST(EqualDistances, InstructionsThatShareADistanceAndASigmaAreJoined) {
  const ConnectedModel job = generated(
      "SADI 0.03 C1 C2 C1 C4\nSADI C2 C1 C2 C3\nSADI C1 C3 C2 C4\nSADI C3 C4 C3 C2\nSADI C1 C4 C4 C1 C1 C1");
  EXPECT_EQ(job.records(job.restraints.equal_distances), "C1-C2 C2-C3 C3-C4 | C1-C3 C2-C4 | C1-C2 C1-C4");
  EXPECT_THAT(job.job.console.text(), Not(HasSubstr("mismatch")));
}

/// Groups by the plain method: passes over all statements that two distances are equal, until none is left.
std::vector<EqualDistanceRestraint> groups_by_passes(std::vector<std::array<AtomPair, 2>> units) {
  std::vector<EqualDistanceRestraint> groups;
  while (!units.empty()) {
    // The first unit left always joins in the next pass, because the group starts with one of its
    // distances. Each round therefore removes at least one unit and the outer loop ends.
    std::vector<AtomPair> group = {units[0][0]};
    // The predicate changes the group while the units are being scanned, so a distance added by
    // one unit can draw in a later one during the same pass. It captures by reference, so that
    // copies made by the algorithm work on the same group.
    const auto joins = [&](const std::array<AtomPair, 2>& unit) {
      const bool has_first = std::ranges::count(group, unit[0]) != 0;
      const bool has_second = std::ranges::count(group, unit[1]) != 0;
      // If both distances are already in the group nothing is added, but the unit is still used
      // up.
      if (has_first != has_second) group.push_back(unit[has_first ? 1 : 0]);
      return has_first || has_second;
    };
    while (std::erase_if(units, joins) != 0) continue;
    groups.push_back({.pairs = group});
  }
  return groups;
}

TEST(EqualDistances, GroupsHaveTheOrderOfRepeatedPasses) {
  // The fixed seed gives the same cards in every run.
  std::mt19937 random(3);
  for (int trial = 0; trial < 20; ++trial) {
    std::string cards;
    std::vector<std::array<AtomPair, 2>> units;
    for (int card = 0; card < 10; ++card) {
      std::vector<AtomPair> pairs(2 + random() % 4);
      cards += "\nSADI";
      for (AtomPair& pair : pairs) {
        // The ranges 0 to 5 and 6 to 11 do not overlap, so no pair joins an atom to itself and the
        // first index is the smaller. With only 36 possible distances, cards often share one.
        pair = {random() % 6, 6 + random() % 6};
        // Written with the larger index first, so the reader has to put the atoms in order. The
        // names match the indices because the chain below lists C0 to C11 in sequence.
        cards += fmt::format(" C{} C{}", pair.second.index(), pair.first.index());
      }
      // Every two distances on a card are equal, so each combination becomes a unit, in card
      // order. A repeated distance equals itself and says nothing.
      for (auto a = pairs.begin(); a != pairs.end(); ++a) {
        for (auto b = a + 1; b != pairs.end(); ++b) {
          if (*a != *b) units.push_back({*a, *b});
        }
      }
    }
    const ConnectedModel job = generated(cards, chain("C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 C10 C11"));
    EXPECT_EQ(job.records(job.restraints.equal_distances), job.records(groups_by_passes(units))) << cards;
  }
}

// Each distance is compared with the one before it: C1-C2 with C4-O5, then C4-O5 with C2-C3. Both
// differences go to the listing, the console gets a single line without atoms.
TEST(EqualDistances, DifferentElementsAreReportedEachTimeButOnceOnTheConsole) {
  const ConnectedModel job = generated("SADI C1 C2 O5 C4 C2 C3");
  EXPECT_THAT(job.job.listing.text(), EndsWith("\n ** SAME/SADI sfac type mismatch for C1 C2 C4 O5 **\n"
                                               "\n ** SAME/SADI sfac type mismatch for C4 O5 C2 C3 **\n"));
  const std::string& console = job.job.console.text();
  EXPECT_THAT(console, HasSubstr("   ** SAME/SADI sfac type mismatch **\n"));
  // The first and the last occurrence coincide, so there is exactly one.
  EXPECT_EQ(console.find("mismatch"), console.rfind("mismatch"));
}

// Named atoms are matched by position with the atoms behind the card, hydrogens left out: C1 to C4
// with C6 to C9. Bonded distances come before those across two bonds, which a second sigma of 0
// switches off. The unknown C99 keeps its place, so C3 still matches C8, but its own distances are
// lost. An extra C10 ahead of the targets shifts the match, and no restraint results.
TEST(EqualDistances, SameComparesTheNamedAtomsWithThoseThatFollow) {
  const std::string targets = chain("C6 H6 C7 C8 C9", 1);
  const std::pair<std::string, std::string> cases[] = {
      {"SAME C1 > C4\n" + targets, "C1-C2 C6-C7 | C2-C3 C7-C8 | C3-C4 C8-C9 | C1-C3 C6-C8 | C2-C4 C7-C9"},
      {"SAME 0.02 0 C4 < C1\n" + targets, "C3-C4 C6-C7 | C2-C3 C7-C8 | C1-C2 C8-C9"},
      {"SAME C1 C99 C3 C4 O5\n" + targets, "C3-C4 C8-C9 | C1-C3 C6-C8"},
      {"SAME C1 > C4\n" + chain("C10", 2) + targets, ""},
  };
  for (const auto& [cards, expected] : cases) {
    const ConnectedModel job = generated(butanol + cards, "");
    EXPECT_EQ(job.records(job.restraints.equal_distances), expected) << cards;
  }
}

// Residue 2 is the common partner of 3 and 4, so each distance gives one group of three and not
// two groups of two. Residue 1 has atoms of the same names but another class and stays out.
TEST(EqualDistances, SameOnAClassLinksAllItsResiduesToTheFirst) {
  const ConnectedModel job = generated(
      "SAME_THF O1 > C3", "RESI CO 1\n" + chain("O1 C2") + "RESI THF 2\n" + chain("O1 C2 C3", 1) +
                              "RESI THF 3\n" + chain("O1 C2 C3", 2) + "RESI THF 4\n" + chain("O1 C2 C3", 3));
  EXPECT_EQ(job.records(job.restraints.equal_distances),
            "O1_3-C2_3 O1_2-C2_2 O1_4-C2_4 | C2_3-C3_3 C2_2-C3_2 C2_4-C3_4 | O1_3-C3_3 O1_2-C3_2 O1_4-C3_4");
}

// The number 10 is added to the residue number, so residue 1 is related to 11. O5 has no
// counterpart there, which leaves C1-C4 as the only distance across three bonds. C2 is left out of
// the displacement pairs because C2_11 is anisotropic.
TEST(EqualDistances, NcsyRelatesTorsionDistancesAndIsotropicDisplacements) {
  const ConnectedModel job = generated("ANIS C2_11\nNCSY_1 10 C1 > O5",
                                       "RESI 1\n" + butanol + "RESI 11\n" + chain("C1 C2 C3 C4", 1));
  EXPECT_EQ(job.records(job.restraints.equal_distances), "C1_1-C4_1 C1_11-C4_11");
  EXPECT_EQ(with_sigmas(job, job.restraints.ncsy_equal_u),
            "C1_1-C1_11 0.04, C3_1-C3_11 0.04, C4_1-C4_11 0.04");
}

// DFIX and SADI cover the three bonds of residue 1, so C1-C3 and C2-C4 remain. N1 and N2 are in
// residue 0 and are not reported. Without BUMP there is no check.
TEST(ResidueCheck, BumpWarnsOfShortDistancesWithoutARestraint) {
  const std::string cards = "MORE 2\nDFIX_1 1.5 C2 C1\nSADI_1 C2 C3 C3 C4\nRESI 1\n" + chain("C1 C2 C3 C4") +
                            "RESI 0\n" + chain("N1 N2", 1);
  const ConnectedModel job = generated("BUMP", cards);
  EXPECT_THAT(job.job.console.text(),
              HasSubstr(" ** Warning:     2 distances involving residues not restrained **"));
  EXPECT_THAT(job.job.listing.text(),
              HasSubstr("distances involving residues not restrained\n\n C1_1 C3_1   C2_1 C4_1\n"));
  EXPECT_THAT(generated("", cards).job.console.text(), Not(HasSubstr("not restrained")));
}

TEST(ChiralVolumes, EachPartWithThreeNeighboursGivesARestraint) {
  const auto neighbours = [](const ConnectedModel& job) {
    return job.joined(job.restraints.chiv, " | ",
                      [&](const auto& chiv) { return job.labels(chiv.neighbours); });
  };
  // The neighbours are listed as C2 N3 O1, although the file has them in the order O1, C2, N3.
  EXPECT_EQ(neighbours(generated("CHIV 2.5 C0", pyramid)), "C2 N3 O1");
  // C2 has four neighbours in all, but C1 and N1 belong to both parts, so each part sees three and
  // gives a restraint of its own. The high part number checks that the parts need not be small or
  // consecutive.
  EXPECT_EQ(neighbours(generated("CHIV C2", chain("C1 C2") + atom_at("N1", {1.2, 2.2, 0}) + "PART 2000000\n" +
                                                atom_at("O2", {2.2, 0.4, 1}) + "PART 1\n" +
                                                atom_at("O1", {2.4, 0, 0}))),
            "C1 N1 O1_a | C1 N1 O2_z");

  // Four, one and no neighbours: each count other than three is refused with its own message. The
  // atoms in the message are ordered by distance, from O1 at 1.36 to C4 at 1.6, unlike those of a
  // restraint.
  const ConnectedModel bad =
      generated("CHIV C0 O1 O9", pyramid + atom_at("C4", {0, 0, -1.6}) + chain("O9", 1));
  EXPECT_EQ(neighbours(bad), "");
  EXPECT_THAT(bad.job.listing.text(), EndsWith(" ** Bad CHIV: C0 bonds to O1 N3 C2 C4 - ignored **\n"
                                               " ** Bad CHIV: O1 bonds to C0 - ignored **\n"
                                               " ** Bad CHIV: O9 bonds to no atoms - ignored **\n"));
  EXPECT_THAT(bad.job.console.text(), EndsWith(" ** Warning:    3 bad CHIV instructions ignored **\n"));
}

// Both ends must be named, and for two bonds also the atom between them: C1 and C3 without C2 give
// nothing. Hydrogens are left out. When several cards cover a pair the smallest sigma stays, so
// C1-C2 keeps 0.02 against 0.03. A second sigma of 0 switches off the pairs two bonds apart, and
// 500 is cut to 99.
TEST(Displacements, DeluPairsAtomsOneAndTwoBondsApart) {
  const std::pair<std::string, std::string> cases[] = {
      {"DELU 0.01 0.02 C3 C1 H1 C2", "C1-C2 0.01, C1-C3 0.02, C2-C3 0.01"},
      {"DELU 0.01 0.02 C1 C3", ""},
      {"DELU 0.02 0\nDELU 0.01 500 C3 > O5\nDELU 0.03 C1 C2",
       "C1-C2 0.02, C2-C3 0.02, C3-C4 0.01, C4-O5 0.01, C3-O5 99"},
  };
  for (const auto& [cards, expected] : cases) {
    const ConnectedModel job = generated(cards);
    EXPECT_EQ(with_sigmas(job, job.restraints.delu), expected) << cards;
  }
}

// Without values, pairs that include a terminal atom get 0.08. The second card lowers the sigma of
// C2-C3 and C3-C4, and its limit of 2.5 adds C2-C4, which the default limit excludes.
TEST(Displacements, SimuPairsAtomsByDistanceWhateverTheirParts) {
  const ConnectedModel job = generated("SIMU\nSIMU 0.01 0.02 2.5 C2 C3 C4");
  EXPECT_EQ(with_sigmas(job, job.restraints.simu),
            "C1-C2 0.08, C2-C3 0.01, C3-C4 0.01, C4-O5 0.08, C2-C4 0.01");

  const ConnectedModel parts = generated("DELU\nSIMU", chain("C1") + "PART 1\n" + atom_at("O1", {1.4, 0, 0}) +
                                                           "PART 2\n" + atom_at("O2", {1.3, 0.4, 0}));
  // O1 and O2 are in different parts and therefore not bonded, yet they are close enough for SIMU.
  // DELU follows the bonds and pairs only C1 with each of them.
  EXPECT_EQ(parts.pairs(parts.restraints.simu), "C1-O1_a C1-O2_b O1_a-O2_b");
  EXPECT_EQ(parts.pairs(parts.restraints.delu), "C1-O2_b C1-O1_a");
}

// C4 was not made anisotropic and drops out. C1 and O5 are terminal and take the second sigma, in
// a group of their own.
TEST(Displacements, IsorSeparatesTerminalAtomsAndLeavesOutIsotropicOnes) {
  const ConnectedModel job = generated("ANIS C1 C2 C3 O5\nISOR 0.1 0.2");
  ASSERT_EQ(job.records(job.restraints.isor), "C2 C3 | C1 O5");
  EXPECT_DOUBLE_EQ(job.restraints.isor[1].sigma, 0.2);
}

TEST(GeometryRecords, BondTablesFollowTheirInstruction) {
  const std::string atoms = chain("C1 H1 C2 O3");
  // BOND with names keeps only bonds between atoms of the same card: C2-O3 is not listed, as the
  // two stand on different cards. BOND alone leaves hydrogens out, and $H brings them in, with
  // those that HFIX adds. With EXYZ O3 H1, O3 disappears from the tables.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"BOND C1 C2\nBOND O3 C1", "C1: C2, C2: C1"},
      {"BOND", "C1: C2, C2: O3 C1, O3: C2"},
      {"BOND $H\nHFIX 23 C2", "C1: C2 H1, C2: O3 C1 H2A H2B, O3: C2"},
      {"BOND\nEXYZ O3 H1", "C1: C2, C2: C1"},
  };
  for (const auto& [cards, expected] : cases)
    EXPECT_EQ(bond_table(generated(cards, atoms)), expected) << cards;
  // A hydrogen appears as a bonded atom but gets no table of its own.
  EXPECT_EQ(bond_table(generated("BOND $H", chain("O1 H1"))), "O1: H1");
}

// The records follow the kind of instruction and not only the card order: torsions found by the
// bare CONF come before the named chain, and planes from MPLA before those from FLAT.
TEST(GeometryRecords, EveryValueHasItsPlace) {
  const ConnectedModel job = generated(
      "BOND\nCONF C1 C2 > O5\nCONF\nFLAT C1 > C4\nMPLA 3 C2 > O5\nRTAB VOL C0\nRTAB VOL C3\nRTAB D C1 O5",
      chain("C1 C2 C3 C4 O5", 1) + atom_at("C0", {0, 0, 0}) + atom_at("N1", {1.4, 0, 0}) +
          atom_at("N2", {-0.7, 1.2, 0}) + atom_at("N3", {-0.7, -1.2, 0}));
  const GeometryTables& tables = job.restraints.geometry;
  // VOL needs three neighbours, so C3 with two gives no record.
  EXPECT_EQ(job.records(tables.rtabs), "C0 | C1 O5");
  ASSERT_EQ(job.records(tables.torsions), "C1 C2 C3 C4 | C2 C3 C4 O5 | C1 C2 C3 C4 O5");
  // A chain of five atoms holds two torsions, C1 to C4 and C2 to O5.
  EXPECT_EQ(tables.torsions[2].torsions.size(), 2);
  // C0 is the sixth atom, hence index 5. Its third neighbour forms angles with the two before it.
  EXPECT_EQ(tables.bonds.at(5).bonded.at(2).angles.size(), 2);

  ASSERT_EQ(job.records(tables.planes), "C2 C3 C4 O5 | C1 C2 C3 C4");
  // Three atoms define the plane, but all four get a deviation.
  EXPECT_EQ(tables.planes[0].defining_count, 3);
  EXPECT_EQ(tables.planes[0].deviations.size(), 4);
  EXPECT_FALSE(tables.planes[0].from_flat);
  EXPECT_TRUE(tables.planes[1].from_flat);
}

TEST(RestraintSummary, ListsEachKindUnderItsHeadingFromMore2) {
  const std::string cards =
      "ANIS\nFVAR 1 0.6 0.4\nISOR O1\nSIMU C0 O1\nDELU 0.02 0 C0 C2\nDELU C0 N3\nCHIV 2.5 C0\nFLAT C0 > N3\n"
      "SADI C0 C2 C2 C9\nDFIX 1.4 C0 O1\nSUMP 1 0.01 1 2 1 3\n" +
      pyramid + chain("C9", 1);
  // The same cards without MORE 2 must print no summary.
  EXPECT_THAT(generated("", cards).job.listing.text(), Not(HasSubstr("Summary")));
  // The summary must be the last thing in the listing. The two DELU cards are ordered by sigma,
  // the default 0.01 before 0.02, and CHIV lists its atoms by name where FLAT keeps the file
  // order.
  EXPECT_THAT(generated("MORE 2", cards).job.listing.text(),
              EndsWith(fmt::format("\n\n\n Summary of restraints for {:76}", " test") + R"(


 c, sigma, c1, #fv1, c2, #fv2, ... for SUMP:  c = c1*fv1 + c2*fv2 + ...

   1.00000   0.01000     1.00000    2.     1.00000    3.


 Distance, sigma and atom pairs for DFIX and DANG

     1.4000  0.0200   C0 - O1


 Sigma and equivalent (non)bonds for SAME, SADI and NCSY

   0.0200   C0 - C2   C2 - C9


 Sigma and atoms for FLAT

  0.1000   C0 O1 C2 N3


 Atom, chiral volume, sigma and bonded atoms for CHIV

 C0    2.5000  0.1000  C2  N3  O1


 Sigma and atom pairs for delta-U (DELU) restraints

   0.0100   C0 - N3
   0.0200   C0 - C2


 Sigma and atom pairs for similar-Uij (SIMU) restraints

   0.0800   C0 - O1


 Sigma and atoms for isotropic restraints (ISOR)

  0.1000   O1
)"));
}

TEST(RestraintSummary, LongLinesAreContinued) {
  std::string dfix = "MORE 2\n";
  std::string dfix_line = "     1.5000  0.0200";
  // Ten entries of 10 characters behind the 19 of target and sigma give a line of 119; the
  // eleventh goes to the next line. The repeated pair is listed each time it was given.
  for (int i = 0; i < 10; ++i) {
    dfix += "DFIX 1.5 C1 C2\n";
    dfix_line += "   C1 - C2";
  }
  // C10 with six neighbours at 1.5 A, and C2 and C3 in line beyond C11.
  std::string octahedron = atom_at("C10", {0, 0, 0});
  // Neighbouring corners are 1.5·√2 = 2.12 apart, beyond the SIMU limit of 1.8, so only pairs at
  // 1.5 are listed.
  const Cartesian corners[] = {{1.5, 0, 0},  {-1.5, 0, 0}, {0, 1.5, 0},
                               {0, -1.5, 0}, {0, 0, 1.5},  {0, 0, -1.5}};
  for (int i = 0; i < 6; ++i) octahedron += atom_at(fmt::format("C{}", 11 + i), corners[i]);
  octahedron += atom_at("C2", {3, 0, 0}) + atom_at("C3", {4.5, 0, 0});

  // The two kinds of list continue differently: DFIX indents by 19 blanks under the first pair,
  // whereas SIMU prints its sigma again.
  const std::pair<std::string, std::string> cases[] = {
      {dfix + "DFIX 1.5 C2 C3\n" + butanol, dfix_line + '\n' + std::string(19, ' ') + "   C2 - C3\n"},
      // The first line reaches 92 characters with its leading blank.
      {"MORE 2\nSIMU 0.04 0.04 1.8\n" + octahedron,
       "\n   0.0400   C10 - C11   C10 - C12   C10 - C13   C10 - C14   C10 - C15   C10 - C16   C11 - C2\n"
       "   0.0400   C2 - C3\n"},
  };
  for (const auto& [cards, ending] : cases) {
    EXPECT_THAT(generated(cards, "").job.listing.text(), EndsWith(ending)) << cards;
  }
}

TEST(Restraints, ListsThatOutgrowTheirArrayStopTheRun) {
  std::string residues;
  // 1700 residues of three atoms make 5100 atoms, placed in turn at 80 positions.
  for (int i = 1; i <= 1700; ++i) residues += fmt::format("RESI {}\n{}", i, chain("C1 C2 C3", i % 80));
  // A limit of 999 takes in distant pairs as well, and 5100 atoms have about 13 million of them.
  EXPECT_EQ(refusal_of("SIMU 0.1 0.1 999\n" + residues), "PROBLEM TOO LARGE - INCREASE DIMENSION OF ARRAY A");
  // The card applies to every residue and names two distances in each, 3400 in all.
  EXPECT_EQ(refusal_of("SADI_* C1 C2 C2 C3\n" + residues),
            "PROBLEM TOO LARGE - INCREASE DIMENSION OF ARRAY B");
}

}  // namespace
}  // namespace korvan::testing
