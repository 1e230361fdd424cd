/*
 * Pins down the texts in which values, symmetry operators and atoms appear in output. Small models
 * are built by hand, and their labels are compared with literal strings. Two kinds of atom label
 * are covered: the one that shows the PART whenever it is positive, and the CIF label, which adds
 * part and ordinal as far as they are needed to keep atoms distinct. The CIF labels depend on the
 * whole atom list, so the helpers label complete models rather than single atoms.
 */
#include "model/labels.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace korvan {
namespace {

const SymmetryOperator screw_axis{Eigen::Vector3d(-1, 1, -1).asDiagonal(), {0, 0.5, 0}};

TEST(Labels, ValueWithEsdGainsDecimalsUntilTheEsdShows) {
  // The esd is counted in units of the last decimal: 0.0026 at three places is 2.6, shown as 3.
  EXPECT_EQ(value_esd_text(1.23456, 0.0026, 3), "1.235(3)");
  // At four places this esd would be 1.2 units, so a fifth is added and it shows as 12. In the
  // same way 0.01 at two places, a single unit, becomes 10 at three.
  EXPECT_EQ(value_esd_text(1.23456, 0.00012, 3), "1.23456(12)");
  EXPECT_EQ(value_esd_text(123.4, 0.5, 0), "123.4(5)");
  EXPECT_EQ(value_esd_text(293, 2, 0), "293(2)");
  EXPECT_EQ(value_esd_text(-0.25, 0.01, 2), "-0.250(10)");
  EXPECT_EQ(value_esd_text(0.734189, 0.0000697, -4), "0.73419(7)");
  // A negative count still asks for that many places: -2 gives 0.50 here.
  EXPECT_EQ(value_esd_text(0.5, std::nullopt, -2), "0.50");
  // An esd of zero adds neither brackets nor decimals, just as a missing one.
  EXPECT_EQ(value_esd_text(4, 0, 0), "4");
  // The esd's field holds nine digits.
  EXPECT_EQ(value_esd_text(5, 999'999'999, 0), "5(999999999)");
  // This esd needs ten digits, so asterisks fill the field.
  EXPECT_EQ(value_esd_text(5, 2.5e9, 0), "5(*********)");
  EXPECT_EQ(value_esd_text(0.5, 1e300, 2), "0.50(*********)");
}

TEST(Labels, OperatorsShowReducedFractions) {
  EXPECT_EQ(operator_text(screw_axis), "-x, y+1/2, -z");
  EXPECT_EQ(operator_text({Matrix3{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {1, -0.25, 5.0 / 6}}),
            "-y+1, x-y-1/4, z+5/6");
}

TEST(Labels, AtomsAndCopiesCarryResidueCodeAndPart) {
  Model model;
  // Two operators times two centrings make four symmetry codes; the screw axis with the centring
  // (1/2, 1/2, 0) is the fourth.
  model.symmetry = SpaceGroup({{}, screw_axis}, {{1, {0, 0, 0}}, {1, {0.5, 0.5, 0}}});
  model.scattering_types = {{.name = NameWord("C")}, {.name = NameWord("CL")}};
  model.atoms = {{.name = NameWord("CL1"), .part = -1},
                 {.name = NameWord("CL1"), .residue_number = 12, .scattering_type = 1, .part = 2}};
  // The first copy is of atom 1 and carries the number 3 that appears as $3 in its label; the
  // second uses an inversion, which the group does not contain.
  model.equivalent_atoms = {{1, {screw_axis.rotation, {1.5, 0, 0}}, 3}, {0, {-Matrix3::Identity(), {}}, 4}};

  EXPECT_EQ(atom_label(model, 0), "CL1");
  EXPECT_EQ(atom_label(model, 1), "Cl1_12b");
  EXPECT_EQ(atom_label(model, AtomRef::copy(0)), "Cl1_12$3b");
  EXPECT_EQ(CifLabels(model)(AtomRef::copy(0)), "Cl1_12");
  EXPECT_EQ(cif_symmetry_code(model, 0), ".");
  // Operator 4 gives -x+1/2, y+1, -z, while the copy has -x+3/2, y, -z. The difference in whole
  // cells is (1, -1, 0), and added to 555 that makes 645.
  EXPECT_EQ(cif_symmetry_code(model, AtomRef::copy(0)), "4_645");
  EXPECT_EQ(cif_symmetry_code(model, AtomRef::copy(1)), "?");
}

/// An atom of type C, or H when its name starts with H, or the given type (0 C, 1 H, 2 CL).
AtomRecord atom(const char* name, int part, int residue_number = 0,
                std::optional<std::size_t> type = std::nullopt) {
  return AtomRecord{.name = NameWord(name),
                    .residue_number = residue_number,
                    .scattering_type = type.value_or(name[0] == 'H' ? 1 : 0),
                    .part = part};
}

Model model_of(std::vector<AtomRecord> atoms) {
  Model model;
  model.scattering_types = {{.name = NameWord("C")}, {.name = NameWord("H")}, {.name = NameWord("CL")}};
  model.atoms = std::move(atoms);
  return model;
}

std::vector<std::string> cif_labels(const Model& model) {
  const CifLabels labels(model);
  std::vector<std::string> texts;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) texts.push_back(labels(i));
  return texts;
}

// C2 stands alone and stays bare although it is in PART 1, and the C1 of residue 12 is already
// distinct by its residue. Parts 1 to 26 become a to z, 27 becomes p27 and -1 becomes m1; atoms
// that share even the part get an ordinal from 2.
TEST(Labels, CifLabelsTellNamesakesApartByPartAndOrderOnlyWhereTheyWouldRepeat) {
  Model model = model_of(
      {atom("C1", 1),  atom("C1", 2),  atom("C1", 1, 12),  atom("C2", 1),     atom("C3", 0), atom("C3", 1),
       atom("O1", -1), atom("H1", -1), atom("O1", -2),     atom("H1", -2),    atom("C4", 0), atom("C4", -1),
       atom("C5", 26), atom("C5", 27), atom("C6", 28, 12), atom("C6", 0, 12), atom("H9", 0), atom("H9", 0),
       atom("H9", 3),  atom("H9", 3),  atom("H9", 0, 5)});
  model.equivalent_atoms = {{1, {-Matrix3::Identity(), {}}, 4}, {9, {-Matrix3::Identity(), {}}, 5}};

  EXPECT_EQ(cif_labels(model),
            (std::vector<std::string>{"C1_a",     "C1_b",  "C1_12", "C2",   "C3",    "C3_a",   "O1_m1",
                                      "H1_m1",    "O1_m2", "H1_m2", "C4",   "C4_m1", "C5_z",   "C5_p27",
                                      "C6_12p28", "C6_12", "H9",    "H9.2", "H9_c",  "H9_c.2", "H9_5"}));
  const CifLabels labels(model);
  // A copy takes the label of the atom it was made from; its symmetry is not part of the label.
  EXPECT_EQ(labels(AtomRef::copy(0)), "C1_b");
  EXPECT_EQ(labels(AtomRef::copy(1)), "H1_m2");
}

TEST(Labels, CifLabelsDifferWithoutRegardToCase) {
  const struct {
    const char* what;
    std::vector<AtomRecord> atoms;
    std::vector<std::string> labels;
  } cases[] = {
      {"namesakes by the name as read, which the element writes Cl1 or CL1",
       {atom("CL1", 1, 0, 2), atom("CL1", 2), atom("CL1", -1, 4, 2), atom("CL1", 0, 4), atom("CL2", 0, 0, 2)},
       {"Cl1_a", "CL1_b", "Cl1_4m1", "CL1_4", "Cl2"}},
      // The input refuses such namesakes in one PART; the labels stay apart all the same.
      {"labels of one PART that differ in case alone",
       {atom("CL1", 1, 0, 2), atom("CL1", 1)},
       {"Cl1_a", "CL1_a.2"}},
  };
  for (const auto& [what, atoms, labels] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(cif_labels(model_of(atoms)), labels);
  }
}

// The names start out sorted, so the loop visits all 30 distinct orders. The second H9 must pass
// over .2 and .3 even when the atoms with those names come later in the list.
TEST(Labels, OrdinalsPassOverTheLabelsThatNamesGiveInAnyOrder) {
  // Dots may stand in names: H9.2 and H9.3 are labels of their own, which the second H9 must not take.
  std::vector<std::string> names = {"H9", "H9", "H9.2", "H9.2", "H9.3"};
  const std::map<std::string, std::vector<std::string>> wanted = {
      {"H9", {"H9", "H9.4"}}, {"H9.2", {"H9.2", "H9.2.2"}}, {"H9.3", {"H9.3"}}};
  do {
    std::vector<AtomRecord> atoms;
    for (const std::string& name : names) atoms.push_back(atom(name.c_str(), 0));
    const std::vector<std::string> labels = cif_labels(model_of(atoms));
    std::map<std::string, std::vector<std::string>> by_name;
    // Labels are gathered in atom order, so the first of two namesakes must be the one that keeps
    // the bare name.
    for (std::size_t i = 0; i < names.size(); ++i) by_name[names[i]].push_back(labels[i]);
    EXPECT_EQ(by_name, wanted) << fmt::format("{}", fmt::join(names, " "));
  } while (std::ranges::next_permutation(names).found);
}

}  // namespace
}  // namespace korvan
