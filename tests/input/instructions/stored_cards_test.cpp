/*
 * Checks what the reader stores for cards that are worked out later: their numbers with defaults
 * filled in, the residue they belong to, and lists that grow over several cards. Each test reads
 * one or more small jobs and looks into the store or the model.
 */
#include <gmock/gmock.h>

#include "support/read_job.h"

namespace korvan::testing {
namespace {

using ::testing::ElementsAre;

TEST(StoredCards, MissingNumbersComeFromTheDefsInForce) {
  // DEFS acts on later cards, so a DFIX before it keeps 0.02. A missing second deviation may
  // follow from the first: SAME turns 0.03 into 0.06. DEFS 5 changes one value and leaves the 4
  // that SIMU uses.
  const std::pair<const char*, std::vector<double>> cases[] = {
      {"DFIX 1.5 A B\nDEFS 0.01", {1.5, 0.02}},
      {"DEFS 0.01\nDFIX 1.5 A B", {1.5, 0.01}},
      {"DANG 2.5 A B", {2.5, 0.04}},
      {"SADI A B C D", {0.02}},
      {"SAME 0.03 A B", {0.03, 0.06}},
      {"NCSY 100 A", {100, 0.1, 0.04}},
      {"DEFS 1 2 3 4\nFLAT A B C", {2}},
      {"DEFS 1 2 3 4\nCHIV A", {0, 2}},
      {"DEFS 1 2 3 4\nDELU", {3, 3}},
      {"DEFS 1 2 3 4\nDEFS 5\nSIMU", {4, 8, 1.7}},
      {"ISOR", {0.1, 0.1}},
      {"MPLA A B C", {0}},
      {"BLOC -3", {-3, 0}},
      {"BOND 0.5 A B", {}},
  };
  for (const auto& [cards, numbers] : cases) {
    EXPECT_EQ(ReadJob(after_unit(cards)).store.records.at(0).numbers, numbers) << cards;
  }
}

TEST(StoredCards, RecordsKnowTheirResidueAndTheNextAtom) {
  const ReadJob read(after_unit("HFIX_ALA 43 N5\nRESI ALA 3 103\n" + atom_lines("N5") +
                                "SAME C1 > C6\nCHIV_GLY CA CB_7\nRTAB Omeg CA C"));
  const std::vector<InstructionRecord>& records = read.store.records;
  // HFIX leaves no record here, and CHIV makes two, because CB_7 names a residue of its own.
  ASSERT_EQ(records.size(), 4);
  EXPECT_EQ(records[0].command_qualifier, "3");
  EXPECT_EQ(records[0].next_atom, 2);
  EXPECT_EQ(records[1].command_qualifier, "GLY");
  EXPECT_EQ(records[2].command_qualifier, "7");
  EXPECT_EQ(records[3].label, "OMEG");
  EXPECT_EQ(records[3].names.size(), 2);
  EXPECT_EQ(read.store.residue_aliases.at(0).alias, 103);
}

TEST(StoredCards, ListsOfNumbersGoOnFromCardToCard) {
  const ReadJob read(after_unit(
      "FVAR 0.5 0.6\nBASF 0.1\nFVAR 0.3\nBASF 0.2\nOMIT 1 -2 3\nSUMP 1 0.01 1 2 0.5 3\nBLOC 1 -4\nBLOC 2"));
  // The first FVAR number is the overall scale, kept as 0.5^2 = 0.25, and 1 takes its place in the
  // list.
  EXPECT_EQ(read.model.osf_squared, 0.25);
  EXPECT_THAT(read.model.free_variables, ElementsAre(1, 0.6, 0.3));
  EXPECT_THAT(read.store.basf, ElementsAre(0.1, 0.2));
  EXPECT_THAT(read.store.omitted_reflections, ElementsAre(Miller{1, -2, 3}));
  EXPECT_THAT(read.store.sump.at(0).terms,
              ElementsAre(::testing::FieldsAre(1, 2), ::testing::FieldsAre(0.5, 3)));
  EXPECT_EQ(read.settings.bloc_period, 4);
}

}  // namespace
}  // namespace korvan::testing
