#include "results/fcf/structure_factor_file.h"

#include <gmock/gmock.h>

#include "results/report_maps.h"
#include "support/cif_reader.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

/// A final pass in P212121 at a scale of 2, with numbers that can be followed by hand.
class StructureFactorFile : public ::testing::Test {
 protected:
  StructureFactorFile() {
    model.osf_squared = 4;
    data.merg_code = 2;
    data.statistics.sin2theta_max = 0.25;
    outcome.agreement.largest_fc2 = 100;
    outcome.blocks = {{{{{1, 2, 3}, 400, 40, 0, 6, 8, 100}, {{0, 0, 2}, -8, 4, 0, -1, 0, 1}}, 2},
                      {},
                      {{{{1, -2, 3}, 80, 40, 0, 6, -8, 100},
                        {{4, 0, 0}, 4, 4, 0, 0, 0, 0},
                        {{2, 2, 2}, -8, 4, 0, 2, 0, 4},
                        {{1, 1, 1}, 16, 4, 0, 2, 0, 4}},
                       2}};
  }

  std::string fcf_for(int list_code, double multiplier = 1) {
    settings.list_code = list_code;
    settings.list_multiplier = multiplier;
    Job job;
    job.file_stem = "job";
    report_maps(job, {model, settings, restraints, data, outcome});
    listing = job.listing.text();
    return job.fcf.text();
  }

  Model model = read_model(instructions_in("P212121", "C1 1 .1 .2 .3\n"));
  Settings settings;
  RestraintList restraints;
  ReflectionData data;
  Outcome outcome;
  std::string listing;
};

TEST_F(StructureFactorFile, List4HasEveryReflectionSortedWithinItsBlock) {
  EXPECT_EQ(
      fcf_for(4, 10),
      "# \n# h,k,l, Fc-squared, Fo-squared, sigma(Fo-squared) and status flag \n# \n"
      "data_job \n"
      "_korva_title 'P212121' \n"
      "_korva_refln_list_code          4 \n"
      "_korva_F_calc_maximum       10.00 \n"
      "_exptl_crystal_F_000       248.00 \n"
      "_reflns_d_resolution_high  0.7107 \n \n"
      "loop_ \n _symmetry_equiv_pos_as_xyz \n 'x, y, z' \n '-x-1/2, -y, z-1/2' \n 'x-1/2, -y-1/2, -z' \n"
      " '-x, y-1/2, -z-1/2' \n \n"
      "_cell_length_a     7.5000 \n_cell_length_b     9.5000 \n_cell_length_c    10.0000 \n"
      "_cell_angle_alpha  90.000 \n_cell_angle_beta   90.000 \n_cell_angle_gamma  90.000 \n \n"
      "_korva_F_squared_multiplier    10.000 \n \n"
      "loop_ \n _refln_index_h \n _refln_index_k \n _refln_index_l \n _refln_F_squared_calc \n"
      " _refln_F_squared_meas \n _refln_F_squared_sigma \n _refln_observed_status \n"
      "   0   0   2       10.00      -20.00     10.00 o \n"
      "   1   2   3     1000.00     1000.00    100.00 o \n"
      "   4   0   0        0.00       10.00     10.00 o \n"
      "   1   1   1       40.00       40.00     10.00 x \n"
      "   2   2   2       40.00      -20.00     10.00 < \n"
      "   1  -2   3     1000.00      200.00    100.00 o \n" +
          std::string(49, ' ') + "\n");
  data.merg_code = 0;
  EXPECT_THAT(fcf_for(4), HasSubstr("10.00 o \n   0   0   2"));
}

TEST_F(StructureFactorFile, OtherCodesListTheMergedWorkingReflections) {
  // Fo² of 100 and 20 with the weights 1 and 0.3 give 81.54; σ = 10/√2. The screw axis turns the phase of 1
  // -2 3.
  outcome.blocks[2].reflections[0].a_calc = -6;
  outcome.blocks[2].reflections[0].b_calc = 8;
  EXPECT_EQ(fcf_for(1), "index 0 0 2 fobs 0.00 fcalc 1.00 180.0\nindex 1 2 3 fobs 9.03 fcalc 10.00 53.1\n");
  EXPECT_EQ(listing, "\n R1 =  0.2182 for      2 unique reflections after merging for Fourier\n");
  EXPECT_EQ(fcf_for(2), "   0   0   2    0.00    0.71 180 \n   1   2   3    9.03    0.55  53 \n" +
                            std::string(33, ' ') + "\n");
  EXPECT_THAT(fcf_for(2, 4e6),
              HasSubstr("   0   0   2    0.00 1414.21 180 \n   1   2   3  18060.   1107.  53 \n"));
  EXPECT_THAT(fcf_for(3, 4), EndsWith(" _refln_B_calc \n"
                                      "   0   0   2      0.0000      1.4142     -2.0000      0.0000 \n"
                                      "   1   2   3     18.0597      1.1074     12.0000     16.0000 \n" +
                                      std::string(53, ' ') + "\n"));
  EXPECT_EQ(fcf_for(5),
            "   0   0   2      0.00      1.00 180.00 \n   1   2   3      9.03     10.00  53.13 \n");
  EXPECT_THAT(
      fcf_for(6, 4),
      EndsWith(" _refln_phase_calc \n0 0 2 -8.00 4.00 2.00 180.0\n1 2 3 326.15 28.28 20.00 53.1\n  \n"));
  EXPECT_EQ(fcf_for(7), "");
  EXPECT_THAT(listing, HasSubstr("after merging"));
  EXPECT_EQ(fcf_for(0) + listing, "");
}

TEST_F(StructureFactorFile, AnyTitleLeavesTheFileValid) {
  for (const std::string title : {"", "3' end", "5' and 6\" pipes"}) {
    model.title_text = "  " + title + "   ";
    for (const int code : {3, 4, 6}) EXPECT_EQ(CifBlock(fcf_for(code)).text("_korva_title"), title);
  }
}

}  // namespace
}  // namespace korvan::testing
