/*
 * Feeds small hand-written structures to `report_molecules` and compares fragments of the text it
 * produces. The tests pass through `report`, which reads the instructions into a model, runs the
 * report on a fresh `Job` and returns its listing and results as strings. Coordinates are chosen
 * so that bond lengths, angles and drawing positions can be worked out by hand from cubic cells.
 * The expected strings are sensitive to column widths, so a change of format breaks them as surely
 * as a change of geometry.
 */
#include "results/molecules/report_molecules.h"

#include <gmock/gmock.h>

#include "support/scratch_job.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Every atom gets a peak height of zero, because the vector must have one entry per atom of the
// model. The peaks default to none, which leaves a test with the atoms alone.
RunResult report(const std::string& instructions, const std::vector<Peak>& peaks = {}) {
  const Model model = read_model(instructions);
  Settings settings;
  settings.more_level = 3;
  settings.plan = {-20, 0.5, 2};
  Job job;
  report_molecules(job, model, settings,
                   {.peaks = peaks, .heights_on_atoms = std::vector<double>(model.atoms.size())});
  return {.listing = job.listing.text(), .results = job.results.text()};
}

TEST(Molecules, GrowFromSeedsAndFromTheMoleculesThatAreGiven) {
  const RunResult run = report(instructions_in("P1",
                                               "H9 2 .7 .7 .2\nC1 1 .1 .1 .1\nC3 1 .4 .1 .1\nC2 1 .25 .1 .1\n"
                                               "C4 1 .1 1.25 .1\nMOLE 1\nC5 1 .6 .6 .6\n"),
                               {{{-.4, .6, 1.75}, 2}});
  EXPECT_THAT(run.listing, HasSubstr(" Bonded to\n\n"
                                     " 1          1   2.00  0.60000  0.60000  0.75000   C5\n"
                                     " C1         2   0.00  0.10000  0.10000  0.10000   new molecule\n"
                                     " C2         2   0.00  0.25000  0.10000  0.10000   C1\n"
                                     " C3         2   0.00  0.40000  0.10000  0.10000   C2\n"
                                     " C4         3   0.00  0.10000  1.25000  0.10000   new molecule\n"
                                     "\n\n\n Molecule  1\n"));
  EXPECT_EQ(run.results, "Q1    1   0.6000  0.6000  0.7500  11.00000  0.05    2.00\n");
}

// O1 and O2 are both 1.2 Å from C1 at a right angle, hence 1.2 × √2 = 1.697 Å from each other and
// 45° at O1. N1 lies on the line C1-O1, 2.8 Å beyond O1, which gives the 180° and the 135°. C9 has
// no neighbour and keeps a row without contacts.
TEST(Molecules, TablesShowBondsAndPolarContactsButNoOneThreeDistances) {
  const RunResult run = report(
      instructions_in("P1", "C1 1 .5 .5 .5\nO1 4 .62 .5 .5\nO2 4 .5 .62 .5\nN1 3 .9 .5 .5\nC9 1 .1 .1 .1\n"));
  EXPECT_THAT(
      run.listing,
      HasSubstr("\n C1         0.00  0.5000  0.5000  0.5000 1.000  0.0   0 O1        1.200\n"
                "                                                      0 O2        1.200  90.0\n"
                "\n O1         0.00  0.6200  0.5000  0.5000 1.000  0.0   0 C1        1.200\n"
                "                                                      0 O2        1.697  45.0\n"
                "                                                      1 N1        2.800 180.0 135.0\n"));
  EXPECT_THAT(run.listing, HasSubstr("\n C9         0.00  0.1000  0.1000  0.1000 1.000\n"));

  // With bonds of 1.4 Å the two oxygen atoms are 1.4 × √2 = 1.980 Å apart. They are joined through
  // C1, and this distance must be left out although the shorter 1.697 Å above is shown.
  const RunResult wide = report(instructions_in("P1", "C1 1 .5 .5 .5\nO1 4 .64 .5 .5\nO2 4 .5 .64 .5\n"));
  EXPECT_THAT(wide.listing, Not(HasSubstr("1.980")));
}

// C1, O3 and H1 lie on the twofold axis along y, and C2 lies 0.06 × 20 = 1.2 Å beside it. The
// rotation puts the image of C2 at x = -0.06, so the drawing shows two labels C2, 2.4 Å apart,
// with the axis atoms halfway between them.
TEST(Molecules, ImagesCompleteAMoleculeOnAnAxisForItsDrawing) {
  const std::string atoms = "C1 1 0 .1 0\nC2 1 .06 .14 0\nO3 4 0 .04 0\nH1 2 0 .15 0\n";
  const RunResult run =
      report(replaced(instructions_in("C2", atoms), "14 7 9 90 115 90", "20 20 20 90 90 90"));
  // At 1 inch per Å, C2 and its image are 40 columns apart, and O3, C1, C2 and H1 are 12, 8 and 2 lines
  // apart.
  const std::vector<std::string> lines = lines_of(run.listing.substr(run.listing.find('\f') + 2));
  EXPECT_EQ(lines[0], " Molecule  1     scale 1.000 inches = 2.540 cm per Angstrom");
  // The last of the 23 lines, 12 + 8 + 2 = 22 below O3, belongs to H1: it takes up room but gets
  // no label.
  std::vector<std::string> drawing(23, "  ");
  drawing[0] = fmt::format("{:21}O3", "");
  drawing[12] = fmt::format("{:21}C1", "");
  drawing[20] = fmt::format(" C2{:38}C2", "");
  // The parentheses matter: they build a vector from the range of 23 strings, whereas braces would
  // build one that holds two pointers.
  EXPECT_EQ(std::vector(&lines[2], &lines[25]), drawing);
  EXPECT_THAT(
      run.listing,
      HasSubstr(" Symmetry Transformation\n\n"
                "   1  C2        -0.0600  0.1400  0.0000   0.0   0.0000-X    0.0000+Y    0.0000-Z  \n"));
}

// The chain of nine atoms is 8 × 1.5 = 12 Å long, with branches on both sides of C4A. N1 differs
// from C5B only in z, by 0.02 × 60 = 1.2 Å, which lets labels fall on one another. The residue
// number makes each label longer.
TEST(Molecules, ALongMoleculeIsTurnedAndItsLabelsMayCollideOrBeCut) {
  std::string atoms = "RESI 1234\n";
  for (int i = 0; i < 9; ++i) atoms += fmt::format("C{0}A 1 {1} .1 .1\n", i, 0.02 + 0.025 * i);
  for (int i = 1; i < 6; ++i) atoms += fmt::format("C{0}B 1 .12 {1} .1\n", i, 0.1 + 0.025 * i);
  for (int i = 1; i < 4; ++i) atoms += fmt::format("C{0}C 1 .12 {1} .1\n", i, 0.1 - 0.02 * i);
  atoms += "N1 3 .12 .225 .12\n";
  const RunResult run = report(replaced(instructions_in("P1", atoms), "10 10 10", "60 60 60"));
  EXPECT_THAT(run.listing, HasSubstr("scale 0.63"));
  EXPECT_THAT(run.listing, HasSubstr("**"));
  // The comparison is exact, so it fails both when a label runs past the limit of the line and
  // when the width is no longer used in full.
  std::size_t longest = 0;
  for (const std::string& line : lines_of(run.listing)) longest = std::max(longest, line.size());
  EXPECT_EQ(longest, 121);
}

// Neighbours in this layer are 0.09 × 40 = 3.6 Å apart, too far for a bond, so each atom is a
// molecule of its own. Atom C`i` would get number `i` + 1: C97 gets 98, but C104 gets 99 instead
// of 105.
TEST(Molecules, TheLastNumberTakesAllThatAreLeftAndIsNotDrawn) {
  std::string atoms;
  for (int i = 0; i < 105; ++i) atoms += fmt::format("C{} 1 {} {} .5\n", i, 0.09 * (i / 11), 0.09 * (i % 11));
  const RunResult run = report(replaced(instructions_in("P1", atoms), "10 10 10", "40 40 40"));
  EXPECT_THAT(run.listing, HasSubstr("\n C97       98 "));
  EXPECT_THAT(run.listing, HasSubstr("\n C104      99 "));
  EXPECT_THAT(run.listing, HasSubstr("\n Molecule 99\n"));
}

}  // namespace
}  // namespace korvan::testing
