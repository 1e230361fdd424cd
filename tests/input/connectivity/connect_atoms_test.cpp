/*
 * Checks the bond lists that follow from reading a job: which atoms are neighbours, in what order,
 * and which symmetry copies are made for them. The tests build instruction text, hand it to
 * ConnectedModel and compare labels, listing text or bond lengths. Neighbour labels are mostly
 * compared as one string, so the order of a list counts as well as its members. One test needs
 * measured files and skips itself without them; another works out the expected bonds by trying
 * symmetry operations and cell shifts one by one.
 */
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "support/connected_model.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

std::string carbon_crystal(std::string_view cell, std::string_view symmetry, std::string_view cards) {
  return fmt::format("TITL carbon\nCELL 0.71073 {}\nZERR 1 0 0 0 0 0 0\n{}\nSFAC C\nUNIT 8\n{}\nHKLF 4\n",
                     cell, symmetry, cards);
}

/// Half of a four-atom chain whose middle bond lies across the inversion centre at 1/2 1/2 0.
ConnectedModel half_molecule(std::string_view cards) {
  // In the 10 Å cell C1 at x = 0.575 has its inverted copy at 0.425, 1.5 Å away, and C2 is also
  // 1.5 Å from C1. The cards stand before the atoms, so a PART among them covers both.
  return ConnectedModel(carbon_crystal("10 10 10 90 90 90", "LATT 1",
                                       fmt::format("{}\nC1 1 0.575 0.5 0\nC2 1 0.65 0.63 0", cards)));
}

TEST(Connectivity, MeasuredPeptideHasItsNineBonds) {
  if (const auto missing = missing_measured_files({"glyala.ins", "glyala.expected"}))
    GTEST_SKIP() << *missing;
  const std::optional<std::string> instructions = measured_file("glyala.ins");
  std::set<std::string> expected;
  for (const std::string& line : lines_of(*measured_file("glyala.expected"))) {
    const std::vector<std::string> words = words_of(line);
    if (!line.starts_with("bond") || words[2].starts_with('H')) continue;
    // Neighbour lists hold a bond at both of its ends, so it goes in under both orders; nine bonds
    // make 18 entries.
    expected.insert({words[1] + '-' + words[2], words[2] + '-' + words[1]});
  }

  const ConnectedModel job(*instructions);
  std::set<std::string> found;
  for (AtomIndex i = 0; i < job.model.atoms.size(); ++i) {
    for (const AtomRef other : job.model.atoms[i].neighbours)
      found.insert(job.label(i) + '-' + job.label(other));
  }
  EXPECT_EQ(found.size(), 2 * 9);
  EXPECT_EQ(found, expected);
}

TEST(Connectivity, AMoleculeOnASymmetryElementIsBondedToItsOwnCopy) {
  EXPECT_THAT(half_molecule("").job.listing.text(),
              HasSubstr("\n\n C    0.770\n\n C1 - C1_$1 C2\n C2 - C1\n"
                        "\n\n Operators for generating equivalent atoms:\n\n $1   -x+1, -y+1, -z\n"));
  // A negative part takes no bonds to symmetry copies, so C1_$1 drops out; part 1 keeps it.
  EXPECT_EQ(half_molecule("PART -1").neighbours_of("C1"), "C2");
  EXPECT_EQ(half_molecule("PART 1").neighbours_of("C1_a"), "C1_$1a C2_a");
}

TEST(Connectivity, ImagesShareCopiesAndCodesWithEqiv) {
  EXPECT_EQ(half_molecule("EQIV $5 1-x, 1-y, -z\nRTAB A C1 C2_$5").neighbours_of("C1"), "C1_$5 C2");
  // $1 already belongs to another operator, so the generated inversion gets $2. In the case above,
  // $5 is that inversion itself and its code is reused.
  EXPECT_EQ(half_molecule("EQIV $1 x+1, y, z\nRTAB A C1 C2_$1").neighbours_of("C1"), "C1_$2 C2");

  const ConnectedModel freed = half_molecule("EQIV $5 1-x, 1-y, -z\nFREE C1 C1_$5");
  EXPECT_EQ(freed.neighbours_of("C1"), "C2");
  EXPECT_EQ(freed.model.equivalent_atoms.size(), 1);
}

TEST(Connectivity, AnAtomOnASpecialPositionHasNoCopyOfItself) {
  const ConnectedModel job(carbon_crystal("10 10 10 90 90 90", "LATT 1", "C1 1 0 0 0\nC2 1 0.15 0 0"));
  // C1 lies on the inversion centre and maps onto itself, so the one copy made is that of C2, at
  // -0.15.
  EXPECT_EQ(job.neighbours_of("C1"), "C2_$1 C2");
  EXPECT_EQ(job.model.equivalent_atoms.size(), 1);
}

/// The lengths of all bonds from `atom` in the crystal, by trying every image in the cells around.
std::vector<double> bond_lengths_by_trial(const Model& model, const AtomRecord& atom) {
  std::vector<double> lengths;
  for (const AtomRecord& other : model.atoms) {
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      // One counter runs through 343 shifts from -3 to 3 on three axes: 0 gives (-3, -3, -3) and
      // 342 gives (3, 3, 3).
      for (int cell = 0; cell < 7 * 7 * 7; ++cell) {
        const Fractional shift(cell % 7 - 3, cell / 7 % 7 - 3, cell / 49 - 3);
        const double length = model.cell.distance(op(other.position()) + shift, atom.position());
        // Two carbon radii of 0.77 plus 0.5 make the upper limit 2.04 Å; the lower limit leaves
        // out the atom itself at length zero.
        if (length >= 0.5 && length <= 2 * (0.77 + 0.25)) lengths.push_back(length);
      }
    }
  }
  std::ranges::sort(lengths);
  return lengths;
}

TEST(Connectivity, FindsTheBondsThatTryingEveryImageFinds) {
  const std::pair<std::string_view, std::string_view> crystals[] = {
      {"9 11 13 75 100 110", "LATT 1"},
      {"2.6 30 31 90 95 90", "LATT 1"},
      {"21 10 14 90 115 90", "LATT 7\nSYMM -x, y, 1/2-z"},
      {"12 12 9 90 90 120", "LATT -1\nSYMM -y, x-y, z+1/3\nSYMM y-x, -x, z+2/3"},
  };
  std::mt19937 random(5);
  for (const auto& [cell, symmetry] : crystals) {
    std::string atoms = "CONN 99\n";
    for (int i = 1; i <= 40; ++i) {
      atoms += fmt::format("C{} 1", i);
      // Coordinates run from -0.2 to 1.1999, so bonds must also be found for atoms outside the
      // cell.
      for (int axis = 0; axis < 3; ++axis) atoms += fmt::format(" {:.4f}", random() % 14000 / 1e4 - 0.2);
      atoms += '\n';
    }
    const ConnectedModel job(carbon_crystal(cell, symmetry, atoms));
    EXPECT_GT(job.model.equivalent_atoms.size(), 10);
    for (const AtomRecord& atom : job.model.atoms) {
      std::vector<double> lengths;
      for (const AtomRef other : atom.neighbours) {
        const double length = job.model.cell.distance(job.model.position(other), atom.position());
        if (length >= 0.5) lengths.push_back(length);
      }
      // The lengths from the model are not sorted here, so this also requires neighbours in order
      // of increasing length.
      EXPECT_THAT(lengths,
                  ::testing::Pointwise(::testing::DoubleNear(1e-9), bond_lengths_by_trial(job.model, atom)))
          << cell << ' ' << atom.name.text();
    }
  }
}

TEST(Connectivity, InstructionsAndPartsShapeTheLists) {
  // With a limit of 2.04 Å around C0, C3 at 2.03 is bonded and C4 at 2.05 is not; C2 at 0.51
  // counts and C5 at 0.45 is too close.
  const std::string star = atom_at("C0", {0, 0, 0}) + atom_at("H0", {0, 0, 1}) + atom_at("C1", {1.6, 0, 0}) +
                           atom_at("C2", {0, 0.51, 0}) + atom_at("C3", {-2.03, 0, 0}) +
                           atom_at("C4", {0, -2.05, 0}) + atom_at("C5", {0, 0, -0.45});
  // A radius of 0.9 for C4 lifts its limit to 2.17, and BIND brings in even a hydrogen atom
  // without listing C1 twice. In the last case CONN 3 still drops the bound C4, the farthest of
  // four.
  const std::pair<std::string, std::string> cases[] = {
      {"", "C2 C1 C3"},
      {"CONN 2 C0", "C2 C1"},
      {"CONN 0 C1", "C2 C3"},
      {"CONN 12 0.9 C4", "C2 C1 C3 C4"},
      {"BIND C4 C0 C0 H0 C0 C1\nFREE C0 C2", "H0 C1 C3 C4"},
      {"BIND C0 C4\nCONN 3 C0", "C2 C1 C3"},
  };
  for (const auto& [cards, expected] : cases) {
    EXPECT_EQ(ConnectedModel(in_large_cell(cards + '\n' + star)).neighbours_of("C0"), expected) << cards;
  }
}

TEST(Connectivity, RidingHydrogenTakesTheLowestPartAroundItsPivot) {
  const ConnectedModel job(
      in_large_cell("HFIX 23 C1\n" + chain("C0 C1") + "PART 3\n" + atom_at("O3", {2.4, 0, 0}) + "PART 2\n" +
                    atom_at("O2", {2.2, 0.4, 1}) + "PART 0\n" + atom_at("O9", {9, 9, 9})));
  EXPECT_EQ(job.atom("H1A_b").part, 2);
  EXPECT_EQ(job.atom("H1B_b").part, 2);
  EXPECT_EQ(job.neighbours_of("O3_c"), "C1");
  EXPECT_THAT(job.job.listing.text(), HasSubstr("\n O9 - no bonds found\n"));
}

TEST(Connectivity, ResidueTableSeparatesMainChainFromTheRest) {
  const ConnectedModel job(in_large_cell("OMIT CG_4\n" + chain("C9") + "RESI SER 4\n" +
                                         chain("N H CB CA' O CG OG", 1) + "RESI HOH 5\n" + chain("O", 2)));
  const auto text_of = [](const Residue& residue) {
    return fmt::format("{} {} {} {}", residue.residue_class.text(), residue.number,
                       residue.main_chain ? "main" : "side", residue.atom_count);
  };
  // Of the seven atoms in SER 4, H and the omitted CG are not counted, which leaves three and two.
  EXPECT_EQ(job.joined(job.model.residue_table, ", ", text_of), "SER 4 main 3, SER 4 side 2, HOH 5 side 1");
  EXPECT_EQ(job.atom("OG_4").residue_slot, 1);
  for (const char* outside : {"C9", "H_4", "CG_4"}) EXPECT_FALSE(job.atom(outside).residue_slot) << outside;
}

}  // namespace
}  // namespace korvan::testing
