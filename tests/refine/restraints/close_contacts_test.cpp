#include "refine/restraints/close_contacts.h"

#include <gtest/gtest.h>

#include "model/labels.h"
#include "support/connected_model.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

/// Such as "O1-O2 2.3 | C1-C1 [-x, -y, -z] 3.3".
std::string contacts_of(const std::string& cards, const std::string& lattice = "LATT -1",
                        bool spare_bonded_images = false) {
  const std::string job = replaced(in_large_cell(cards), "N O\nUNIT", "N O S SI\nUNIT 9 9");
  const ConnectedModel crystal(replaced(job, "LATT -1", lattice));
  return ConnectedModel::joined(
      find_close_contacts(crystal.model, spare_bonded_images), " | ", [&](const CloseContact& contact) {
        return fmt::format("{}-{} {}{:.1f}", crystal.label(contact.partner), crystal.label(contact.atom),
                           contact.across_symmetry ? '[' + operator_text(contact.op) + "] " : "",
                           contact.least_distance);
      });
}

TEST(CloseContacts, DependOnElementsBondsAndDisorder) {
  const std::string o1 = "O1 4 0.1 0.1 0.1";
  const std::string o2 = "O2 4 0.122 0.1 0.1";
  const std::pair<std::string, std::string> cases[] = {
      {o1 + "\n" + o2, "O1-O2 2.3"},
      {o1 + "\nO2 4 0.124 0.1 0.1", ""},
      {"O1 4 0.01 0.1 0.1\nN2 3 0.986 0.1 0.1", "O1-N2 2.5"},
      {"C1 1 0.1 0.1 0.1\nS2 5 0.1325 0.1 0.1", "C1-S2 3.3"},
      {"S2 5 0.1325 0.1 0.1\nC1 1 0.1 0.1 0.1", ""},
      {o1 + "\nSI2 6 0.127 0.1 0.1", ""},
      {o1 + "\nH2 2 0.118 0.1 0.1", ""},
      {"H1 2 0.1 0.1 0.1\nH2 2 0.118 0.1 0.1\nC3 1 0.5 0.5 0.5\nH4 2 0.109 0.118 0.1",
       "H1-H4 2.1 | H2-H4 2.1"},
      {"N1 3 0.125 0.1 0.1\nO2 4 0.075 0.1 0.1\nN3 3 0.1 0.125 0.1\nC4 1 0.1 0.1 0.1",
       "N1-C4 3.0 | O2-C4 2.8 | N3-C4 3.0"},
      {chain("C1 C2 C3") + atom_at("C4", {2.4, -1.5, 0}), "C1-C4 3.3"},
      {"OMIT O1\n" + o1 + "\n" + o2, ""},
      {o1 + " 10.5\nPART 1\n" + o2 + " 10.5", ""},
      {o1 + " 10.7\nPART 1\n" + o2 + " 10.5", "O1-O2_a 2.3"},
      {"PART 1\n" + o1 + " 10.3\n" + o2 + " 10.3", "O1_a-O2_a 2.3"},
      {"PART 1\n" + o1 + "\nPART 2\n" + o2, ""},
      {"PART -1\n" + o1 + "\n" + o2, ""},
  };
  for (const auto& [cards, contacts] : cases) EXPECT_EQ(contacts_of(cards), contacts) << cards;
}

TEST(CloseContacts, ReachAcrossSymmetry) {
  EXPECT_EQ(contacts_of("O1 4 0.49 0.5 0", "LATT 1"), "O1-O1 [-x+1, -y+1, -z] 2.3");
  EXPECT_EQ(contacts_of("C1 1 0.025 0 0\nO2 4 0 0 0", "LATT 1"), "C1-O2 2.8");

  // O1-C2-C2'-O1' about an inversion centre: a bond, a 1,3-distance, and a 1,4-distance that is long enough.
  const std::string dione = "O1 4 0.014 0.011 0\nC2 1 0.0075 0 0";
  EXPECT_EQ(contacts_of(dione, "LATT 1"), "O1-C2 [-x, -y, -z] 2.8 | C2-C2 [-x, -y, -z] 3.3");
  EXPECT_EQ(contacts_of(dione, "LATT 1", true), "");

  // N2 is bonded to the image of C1, and so is two bonds away from the image of O3.
  EXPECT_EQ(contacts_of("C1 1 0.02 0 0\nN2 3 -0.02 0.014 0\nO3 4 0.032 0.005 0", "LATT 1", true), "");
}

TEST(CloseContacts, MoreThanFiftyNeighboursStopTheRun) {
  const auto crowd = [](int count) {
    std::string cards;
    for (int i = 0; i < count; ++i) cards += atom_at(fmt::format("H{}", i), {0.01 * i, 0, 0});
    return cards;
  };
  const std::string reflections = "   1   0   0    10.0     1.0\n   2   0   0    20.0     1.0\n";
  EXPECT_EQ(contacts_of(crowd(51)), "");

  const RunResult run = run_job(in_large_cell("BUMP\n" + crowd(52)), reflections);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.console.ends_with(
      " error ntbl,maxtbl          51          50\nerror! increase maxtbl to at least ntbl and recompile\n"))
      << run.console;
  EXPECT_NE(run.listing.find(" wR2 ="), std::string::npos);
  EXPECT_NE(run.results.find("\nH51 "), std::string::npos);
}

}  // namespace
}  // namespace korvan::testing
