/*
 * Checks the text of the reflection file in two ways. One fixture fills in the model, data and
 * outcome by hand, passes them through `report_maps` without refining anything, and compares the
 * resulting text, so each expected number follows from the few inputs. The other runs whole jobs
 * on simulated intensities and recomputes Fc from the indices printed in each row. Both rely on
 * `read_rows` for the lists that are read by blanks, which checks the layout of a row as well as
 * its numbers.
 */
#include "results/fcf/structure_factor_file.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "results/report_maps.h"
#include "support/cif_reader.h"
#include "support/scratch_job.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

/// The rows of the reflection loop: the lines after its last column name, up to the blank line that ends the
/// file.
std::vector<std::string> loop_rows(std::string_view fcf) {
  std::vector<std::string> rows;
  bool in_loop = false;
  for (const std::string& line : lines_of(fcf)) {
    // The blank in front matters: `_reflns_d_resolution_high` stands at the start of its line and
    // must not open the loop.
    if (line.starts_with(" _refln_")) {
      // Each column name sets this again, so the names themselves are never taken for rows.
      in_loop = true;
    } else if (in_loop && line.find_first_not_of(' ') == std::string::npos) {
      // The closing line can consist of blanks, 49 of them in LIST 4, so it is recognised by
      // having no other character and not by being empty.
      break;
    } else if (in_loop) {
      rows.push_back(line);
    }
  }
  return rows;
}

/// Reads the rows of the reflection loop as a reader of the CIF syntax does, row by row: each must hold one
/// number for each of the fixed fields of these widths (a letter where the width is 2, the status of LIST 4),
/// and where a number fits its field with a blank before it, it must stand in that field. Gives the numbers.
std::vector<std::vector<double>> read_rows(std::string_view fcf, std::span<const int> widths) {
  std::vector<std::vector<double>> numbers;
  for (const std::string& row : loop_rows(fcf)) {
    const std::vector<std::string> values = words_of(row);
    EXPECT_EQ(values.size(), widths.size()) << row;
    // A row with numbers run together has too few words. It is reported above and left out here,
    // because the loop below indexes `widths` and `values` side by side.
    if (values.size() != widths.size()) continue;
    std::string laid_out;
    std::vector<double>& row_numbers = numbers.emplace_back();
    for (std::size_t i = 0; i < values.size(); ++i) {
      // A value that leaves no room for a blank gets a field one wider than itself: -120 in a
      // field of 4 takes 5 characters, while -99 keeps to 4. Later values in the row then move to
      // the right by the excess.
      laid_out += fmt::format("{:>{}}", values[i], std::max<std::size_t>(widths[i], values[i].size() + 1));
      if (widths[i] == 2) {
        // The status letter is checked for its length and is not stored, so a row of LIST 4 gives
        // six numbers and a row of LIST 3 seven.
        EXPECT_EQ(values[i].size(), 1) << row;
      } else {
        EXPECT_NO_THROW(row_numbers.push_back(cif_number(values[i]).value)) << row;
      }
    }
    // Rows end in one blank, which is part of the expected text.
    EXPECT_EQ(row, laid_out + ' ');
  }
  return numbers;
}

constexpr int list4_widths[] = {4, 4, 4, 12, 12, 10, 2};
constexpr int list3_widths[] = {4, 4, 4, 12, 12, 12, 12};

/// A final pass in P212121 at a scale of 2, with numbers that can be followed by hand.
class StructureFactorFile : public ::testing::Test {
 protected:
  StructureFactorFile() {
    // Intensities are divided by this: Fo² of 400 with σ 40 becomes 100 with σ 10, which agrees
    // with the Fc² of 100 given for 1 2 3.
    model.osf_squared = 4;
    data.merg_code = 2;
    // This makes sin θ one half, so the resolution λ/(2 sin θ) printed in the header equals the
    // wavelength, 0.7107.
    data.statistics.sin2theta_max = 0.25;
    outcome.agreement.largest_fc2 = 100;
    // Each reflection holds hkl, Fo², σ, s², A, B and Fc². The number after a block's reflections
    // says how many at its front are working ones, so 2 2 2 and 1 1 1 in the last block lie
    // outside the refinement. The empty block in the middle must leave no trace in the lists.
    outcome.blocks = {{{{{1, 2, 3}, 400, 40, 0, 6, 8, 100}, {{0, 0, 2}, -8, 4, 0, -1, 0, 1}}, 2},
                      {},
                      {{{{1, -2, 3}, 80, 40, 0, 6, -8, 100},
                        {{4, 0, 0}, 4, 4, 0, 0, 0, 0},
                        {{2, 2, 2}, -8, 4, 0, 2, 0, 4},
                        {{1, 1, 1}, 16, 4, 0, 2, 0, 4}},
                       2}};
  }

  // Runs the report with a fresh job, so nothing is carried over from an earlier call, and leaves
  // the listing of this call in `listing`. The settings stay changed afterwards.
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
  // With the multiplier 10, the row of 1 2 3 has Fc² = 100·10 and Fo² = 400/4·10, both 1000, and σ
  // = 40/4·10 = 100. The rows of a block come in ascending l here, and blocks are not mixed: 4 0 0
  // follows 1 2 3. Of the reflections outside the refinement, 1 1 1 is marked x and 2 2 2, with
  // its negative Fo², is marked <.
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
  // With this code the reflections keep the order of the block, so 1 2 3, whose σ is 10.00, comes
  // directly before 0 0 2.
  data.merg_code = 0;
  EXPECT_THAT(fcf_for(4), HasSubstr("10.00 o \n   0   0   2"));
}

TEST_F(StructureFactorFile, OtherCodesListTheMergedWorkingReflections) {
  // Fo² of 100 and 20 with the weights 1 and 0.3 give 81.54; σ = 10/√2. The screw axis turns the phase of 1
  // -2 3.
  outcome.blocks[2].reflections[0].a_calc = -6;
  // Fc² remains 36 + 64 = 100, so this changes the phase but not the size.
  outcome.blocks[2].reflections[0].b_calc = 8;
  // The lists of F show the negative Fo² of 0 0 2 as 0.00. Missing are 4 0 0, whose Fc² is zero,
  // and the two reflections beyond the working count.
  EXPECT_EQ(fcf_for(1), "index 0 0 2 fobs 0.00 fcalc 1.00 180.0\nindex 1 2 3 fobs 9.03 fcalc 10.00 53.1\n");
  // R1 is (|0 - 1| + |9.03 - 10|)/(0 + 9.03) = 0.2182.
  EXPECT_EQ(listing, "\n R1 =  0.2182 for      2 unique reflections after merging for Fourier\n");
  EXPECT_EQ(fcf_for(2), "   0   0   2    0.00    0.71 180 \n   1   2   3    9.03    0.55  53 \n" +
                            std::string(33, ' ') + "\n");
  // F is multiplied by √4e6 = 2000. At two decimals 18059.71 would fill its field of 8, so Fo and
  // σ of that row both lose their decimals, while the row above keeps them.
  EXPECT_THAT(fcf_for(2, 4e6),
              HasSubstr("   0   0   2    0.00 1414.21 180 \n   1   2   3  18060.   1107.  53 \n"));
  EXPECT_THAT(fcf_for(3, 4), EndsWith(" _refln_B_calc \n"
                                      "   0   0   2      0.0000      1.4142     -2.0000      0.0000 \n"
                                      "   1   2   3     18.0597      1.1074     12.0000     16.0000 \n" +
                                      std::string(53, ' ') + "\n"));
  EXPECT_EQ(fcf_for(5),
            "   0   0   2      0.00      1.00 180.00 \n   1   2   3      9.03     10.00  53.13 \n");
  // Here Fo² and its σ take the multiplier itself and Fc its root: 81.54·4 = 326.15 but 10·2 = 20.
  // Fo² may be negative in this list.
  EXPECT_THAT(
      fcf_for(6, 4),
      EndsWith(" _refln_phase_calc \n0 0 2 -8.00 4.00 2.00 180.0\n1 2 3 326.15 28.28 20.00 53.1\n  \n"));
  EXPECT_EQ(fcf_for(7), "");
  EXPECT_THAT(listing, HasSubstr("after merging"));
  // `listing` is passed by reference, so it is read after the call has set it. Code 0 must write
  // neither a file nor a listing.
  EXPECT_EQ(fcf_for(0) + listing, "");
}

TEST_F(StructureFactorFile, NumbersThatFillTheirFieldsStayApartWhereTheListIsReadByBlanks) {
  model = read_model(instructions_in("P1", "C1 1 .1 .2 .3\n"));
  // The new model has replaced the one set up by the fixture, so the scale has to be set again.
  model.osf_squared = 4;
  outcome.agreement.largest_fc2 = 1e20;
  // In P1 the unique index of (5, 120, -100) is (-5, -120, 100); (1, 2, 3) fits every field.
  outcome.blocks = {
      {{{{5, 120, -100}, 4e8, 4e6, 0, -1e5, 2e4, 1e10}, {{1, 2, 3}, 400, 40, 0, 6, 8, 100}}, 2}};

  const std::string list4 = fcf_for(4, 1e5);
  EXPECT_THAT(list4, HasSubstr("\n_korva_F_calc_maximum 10000000000.00 \n"));
  EXPECT_THAT(list4, HasSubstr("\n_korva_F_squared_multiplier 100000.000 \n"));
  // LIST 4 keeps the indices as measured, and 5 120 -100 comes first with its l of -100. In the
  // merged LIST 3 below, the same reflection appears as -5 -120 100 and comes last.
  EXPECT_EQ(read_rows(list4, list4_widths),
            (std::vector<std::vector<double>>{{5, 120, -100, 1e15, 1e13, 1e11}, {1, 2, 3, 1e7, 1e7, 1e6}}));
  EXPECT_THAT(list4, HasSubstr("\n   1   2   3 10000000.00 10000000.00 1000000.00 o \n"));

  // Merged: Fo² = 1e8·(A² + B²)/Fc² = 1.04e8, σ(Fo) = 1e6/Fo/√2; the Friedel sign change turns B over.
  const std::string list3 = fcf_for(3);
  EXPECT_EQ(read_rows(list3, list3_widths).size(), 2);
  EXPECT_THAT(list3, EndsWith("\n   1   2   3     10.0000      0.7071      6.0000      8.0000 \n"
                              "  -5 -120 100  10198.0390     69.3375 -100000.0000 -20000.0000 \n" +
                              std::string(53, ' ') + "\n"));

  // The squeezed lists: a number beyond its field is written in full.
  EXPECT_THAT(fcf_for(6, 1e4),
              EndsWith("\n1 2 3 1000000.00 100000.00 1000.00 53.1\n"
                       "-5 -120 100 1040000000000.00 10000000000.00 10198039.03 191.3\n  \n"));
  EXPECT_THAT(fcf_for(1, 1e8), EndsWith("\nindex -5 -120 100 fobs 101980390.27 fcalc 1019803902.72 191.3\n"));

  // The plain lists are read by their columns and keep them.
  EXPECT_THAT(fcf_for(2), HasSubstr("\n  -5-120 100  10198.     69. 191 \n"));
  // F is multiplied by 100. Fo then fills its field of 10 and touches the index before it, while
  // Fc, 10198039.03, needs 11 characters and becomes asterisks.
  EXPECT_THAT(fcf_for(5, 1e4), HasSubstr("\n  -5-120 1001019803.90********** 191.31 \n"));
}

TEST_F(StructureFactorFile, AnyTitleLeavesTheFileValid) {
  // In CIF a quote mark followed by a blank ends a text opened with that mark, so the last title
  // can stand in neither kind of quotes. An empty title must still give a value, or the next name
  // would be read in its place.
  for (const std::string title : {"", "3' end", "5' and 6\" pipes"}) {
    model.title_text = "  " + title + "   ";
    for (const int code : {3, 4, 6}) EXPECT_EQ(CifBlock(fcf_for(code)).text("_korva_title"), title);
  }
}

/// A long cell axis at a short wavelength gives indices below -100.
class LongCell : public ::testing::Test {
 protected:
  // The simulated data are shared by the tests of this suite, since the LIST instruction is the
  // only thing that differs between their jobs.
  static void SetUpTestSuite() {
    reflections = new std::string(
        simulate_reflections(read_model(instructions_with("LIST 4")), {.resolution = 0.78, .exact = true}));
  }
  static void TearDownTestSuite() { delete reflections; }

  static std::string instructions_with(std::string_view list) {
    // With b = 86 Å and a resolution of 0.78 Å, k reaches about 86/0.78 = 110. An index of -100 or
    // below fills its field of 4.
    return fmt::format(
        "TITL long\nCELL 0.65 5.6 86 6.1 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\nSFAC C O\nUNIT 4 4\n"
        "L.S. 1\n{}\nFVAR 1\n"
        "O1 2 .10 .010 .20 11 .02\nC2 2 .35 .020 .45 11 .02\nO3 2 .62 .005 .71 11 .02\n"
        "C4 2 .80 .030 .05 11 .02\nO5 2 .25 .500 .60 11 .02\nHKLF 4\n",
        list);
  }

  /// The file that a run with this LIST instruction writes.
  static std::string fcf_of(std::string_view list) {
    const ScratchJob job(instructions_with(list), *reflections);
    job.run();
    return job.read("job.fcf");
  }

  static inline std::string* reflections = nullptr;
};

std::size_t rows_with_index_below(const std::vector<std::vector<double>>& rows, double limit) {
  return std::ranges::count_if(rows, [&](const auto& row) {
    return std::min({row[0], row[1], row[2]}) < limit;
  });
}

TEST_F(LongCell, EveryRowOfList4ReadsAsItsNumbers) {
  const Model model = read_model(instructions_with("LIST 4"));
  for (const double multiplier : {1.0, 1e5}) {
    SCOPED_TRACE(multiplier);
    const std::string fcf = fcf_of(fmt::format("LIST 4 {}", multiplier));
    EXPECT_EQ(CifBlock(fcf).number("_korva_F_squared_multiplier"), multiplier);
    const std::vector<std::vector<double>> rows = read_rows(fcf, list4_widths);
    ASSERT_GT(rows.size(), 5000);
    // Makes sure that the rows this fixture is meant for do occur, as the other checks would pass
    // without them.
    EXPECT_GT(rows_with_index_below(rows, -99), 20);
    double largest_fc2 = 0;
    for (const std::vector<double>& row : rows) {
      // A number that could not be read is reported by `read_rows` but leaves its row short, so
      // the length is checked before indexing.
      ASSERT_EQ(row.size(), 6);
      const double expected =
          multiplier * std::norm(structure_factor(model, {int(row[0]), int(row[1]), int(row[2])}));
      ASSERT_NEAR(row[3], expected, 0.01 * multiplier + 1e-4 * expected);
      largest_fc2 = std::max(largest_fc2, row[3]);
    }
    if (multiplier > 1) {
      // From 1e8 on, a number with two decimals has 12 characters and fills the field of Fc².
      EXPECT_GT(largest_fc2, 1e8);
    }
  }
}

TEST_F(LongCell, EveryRowOfList3ReadsAsItsNumbers) {
  const Model model = read_model(instructions_with("LIST 3"));
  const std::vector<std::vector<double>> rows = read_rows(fcf_of("LIST 3"), list3_widths);
  ASSERT_GT(rows.size(), 5000);
  EXPECT_GT(rows_with_index_below(rows, -99), 20);
  for (const std::vector<double>& row : rows) {
    ASSERT_EQ(row.size(), 7);
    const double expected = std::abs(structure_factor(model, {int(row[0]), int(row[1]), int(row[2])}));
    // The last two columns are A and B. Their modulus is compared, which does not depend on the
    // sign of B.
    ASSERT_NEAR(std::hypot(row[5], row[6]), expected, 0.002 + 0.01 * expected);
  }
}

}  // namespace
}  // namespace korvan::testing
