/*
 * Checks the peak list by giving `report_peak_list` a few atoms and ready-made peaks, with no map
 * involved. The local `report` fills a `Job` that the test owns, since one call writes to the
 * listing, the results and the PDB text, and tests compare different ones of these. Some cases
 * cover the plain list with its distances, others the stricter choice of peaks that can be water.
 */
#include "results/peaks/peak_list.h"

#include <gmock/gmock.h>

#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

/// The sample cell of P1 is a cube of 10 Å.
void report(Job& job, std::string_view group, std::string_view atoms, const Plan& plan,
            const std::vector<Peak>& peaks) {
  // The PDB output is switched on for each test, so an empty PDB text means that no peak was taken
  // as water.
  Settings settings;
  settings.plan = plan;
  settings.wpdb_code = 1;
  report_peak_list(job, read_model(instructions_in(group, atoms)), settings, 0, peaks);
}

// The first peak moves by whole cells from (.1, 1.1, -1) to (.1, .1, 0), 1 Å below C1. Its four
// distances follow from the cube, such as √(1² + 2²) = 2.24 Å to C2. An occupancy of 0.5 is listed
// as it is, but becomes 10.5 in the results.
TEST(PeakList, MovesEachPeakToItsNearestAtomAndListsTheShortDistances) {
  Job job;
  report(job, "P1", "C1 1 .1 .1 .1\nH1 2 .2 .1 .1\nC2 1 .1 .3 .1\nC3 1 .1 .4 .1\nRESI 7 HOH\nO 4 .1 .1 .4\n",
         {2}, {{{.1, 1.1, -1}, 1.5}, {{.1, .1, .25}, -0.75, 0.5}});
  EXPECT_EQ(
      job.listing.text(),
      "\n\n Fourier peaks appended to .res file\n\n"
      "              x       y       z       sof     U      Peak   Distances to nearest atoms (including "
      "symmetry equivalents)\n\n"
      " Q1    1   0.1000  0.1000  0.0000   1.00000  0.05    1.50   1.00 C1  1.41 H1  2.24 C2  3.16 C3\n"
      " Q2    1   0.1000  0.1000  0.2500   0.50000  0.05   -0.75   1.50 C1  1.50 O_7  1.80 H1  2.50 C2\n"
      "\n Shortest distances between peaks (including symmetry equivalents)\n\n"
      "      1   2  2.50\n");
  EXPECT_EQ(job.results.text(),
            "Q1    1   0.1000  0.1000  0.0000  11.00000  0.05    1.50\n"
            "Q2    1   0.1000  0.1000  0.2500  10.50000  0.05   -0.75\n");
  EXPECT_EQ(job.pdb.text(), "");
}

// C1 and the peak share a twofold axis, so the rotation repeats the distance 0.2 × 7 = 1.40 Å,
// which must appear once. The second entry is the C-centred copy at (.5, .6, 0): √(7² + 2.1²) =
// 7.31 Å.
TEST(PeakList, ASpecialPositionGivesEachDistanceOnce) {
  Job job;
  report(job, "C2", "C1 1 0 .1 0\n", {1}, {{{0, .3, 0}, 1, 0.5}});
  EXPECT_THAT(job.listing.text(), HasSubstr("1.00   1.40 C1  7.31 C1\n"));
  EXPECT_THAT(job.listing.text(), EndsWith("\n No peaks closer than 4 Angstroms to each other\n"));
}

// The refused peaks are 1.0 Å from the first water, 2.2 Å from OG and 2.5 Å from CB, while the
// last peak is accepted at 3.04 Å from OG. Accepted peaks keep their numbers, hence Q1 and Q6, but
// PDB atoms and residues count on from the last ones of the model.
TEST(PeakList, WritesOnlyThePeaksThatCanBeWater) {
  Job job;
  report(job, "P1", "RESI 12 SER\nOG 4 .5 .5 .5\nCB 1 .5 .5 .36\nHG 2 .5 .5 .6\n", {6, 2.3, 3},
         {
             {{.5, .5, .78}, 6},   // water: the hydrogen atom is no obstacle
             {{.5, .6, .78}, 5},   // too near the first
             {{.5, .28, .5}, 4},   // too near the oxygen atom
             {{.75, .5, .36}, 3},  // too near the carbon atom
             {{.1, .1, .1}, 2},    // no hydrogen bond
             {{.2, .5, .55}, 1},
         });
  EXPECT_EQ(job.results.text(),
            "Q1    4   0.5000  0.5000  0.7800  11.00000  0.75    6.00\n"
            "Q6    4   0.2000  0.5000  0.5500  11.00000  0.75    1.00\n");
  EXPECT_EQ(job.pdb.text(),
            "ATOM      4  W   HOH    13       5.000   5.000   7.800 1.000 50.00           O\n"
            "ATOM      5  W   HOH    14       2.000   5.000   5.500 1.000 50.00           O\n");
}

// The peak is 2.8 Å from N1, a good hydrogen bond, but only 0.1 × 14 = 1.4 Å from its own image
// across the axis. O1 on the axis, 0.99 Å away and half occupied, makes room for a water that is
// there half of the time, so the peak is written with occupancy 0.5.
TEST(PeakList, WaterNearItsOwnImageStandsOnlyBesideAHalfOccupiedSpecialSite) {
  const std::vector<Peak> beside_axis = {{{.05, .5, 0}, 1}};
  Job alone;
  report(alone, "C2", "N1 3 .25 .5 0\n", {1, 2.3, 3}, beside_axis);
  EXPECT_EQ(alone.results.text(), "");
  Job shared;
  report(shared, "C2", "N1 3 .25 .5 0\nO1 4 0 .6 0 10.5\n", {1, 2.3, 3}, beside_axis);
  EXPECT_THAT(shared.results.text(), EndsWith("  10.50000  0.75    1.00\n"));
}

}  // namespace
}  // namespace korvan::testing
