/*
 * Checks how reflection data are read, rejected, expanded into twin groups, merged and divided
 * into blocks, and what the listing and console say about it. Most tests hand a small crystal,
 * extra cards and reflection lines to Reading, which parses the instructions, passes the result to
 * the reader and keeps either the data or the refusal. The tests then compare compact texts such
 * as groups() or the printed output. Expected values come from hand arithmetic and, for redundant
 * data, from a brute-force count over a simulated crystal. Two tests run the whole program
 * instead, because they need real files.
 */
#include "input/reflections/read_reflections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "run/numbers.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pointwise;

// The negative LATT numbers make these three crystals non-centrosymmetric, so Friedel opposites
// stay distinct unless a card merges them. In p1 nothing is systematically absent, in p21 the
// reflections 0 k 0 with odd k are, and in r3 those where -h+k+l is not a multiple of 3. Many
// expected results below rest on these absences.
constexpr std::string_view p1 = "9 10 11 90 90 90\nLATT -1\n";
constexpr std::string_view p21 = "9 10 11 90 100 90\nLATT -1\nSYMM -X,Y+1/2,-Z\n";
constexpr std::string_view r3 = "12 12 15 90 90 120\nLATT -3\nSYMM -Y,X-Y,Z\nSYMM Y-X,-X,Z\n";

/// `crystal` begins with the six numbers of the cell.
std::string one_atom(std::string_view crystal, std::string_view cards = "") {
  // The crystal text must end with a line break, because SFAC follows it directly. The cards come
  // before the atom C1, so atoms given among them precede it in the model. The wavelength on CELL
  // is 1, which the angles worked out below use.
  return fmt::format("ZERR 1 0 0 0 0 0 0\nCELL 1 {}SFAC C\nUNIT 1\n{}\nC1 1 0.1 0.23 0.37\n", crystal, cards);
}

/// Reflections read from the lines behind a negative HKLF.
struct Reading {
  // A FatalError from either reader ends up in `refusal`, so a test can compare it like any other
  // result. `data` then keeps its default state and no records are collected.
  Reading(std::string_view crystal, std::string_view cards, std::string_view hklf, std::string_view lines) {
    try {
      // The minus sign before the HKLF code is supplied here, so callers pass the bare code, with
      // scale and matrix behind it if they need them.
      const std::string text = fmt::format("{}HKLF -{}\n{}", one_atom(crystal, cards), hklf, lines);
      instructions = read_instructions(job, InputFile(text));
      data = read_reflections(job, instructions, restraints);
    } catch (const FatalError& error) {
      refusal = error.what();
    }
    // Joins the blocks in their order, so an index into `records` runs across block limits. Tests
    // that care about the limits use data.blocks.
    for (const ReflectionBlock& block : data.blocks) {
      records.insert(records.end(), block.reflections.begin(), block.reflections.end());
    }
  }

  /// Such as "1 0 0/2 + 0 1 0/1, 2 0 0/1": the twin groups with the indices and number of each component.
  std::string groups() const {
    std::string text;
    for (const ReflectionRecord& record : records) {
      text += fmt::format("{} {} {}/{}", record.hkl.h, record.hkl.k, record.hkl.l, record.batch);
      // The last record is recognised by its address and not by its value, since unmerged data may
      // hold equal records. It gets no separator whether or not it ends a group.
      if (&record != &records.back()) text += record.ends_group ? ", " : " + ";
    }
    // A refusal takes the place of the groups, so a failed comparison shows why nothing was read.
    return refusal + text;
  }

  // Keeps the listing and console that the two readers write to, for the tests of printed output.
  Job job;
  Instructions instructions;
  // Filled by read_reflections when coefficients of HOPE are refined; see hope_trace.
  RestraintList restraints;
  ReflectionData data;
  std::vector<ReflectionRecord> records;
  // Empty when both readers succeeded.
  std::string refusal;
};

// With intensity 100 and sigma 1, a line is well above the usual limits and gives R(sigma) =
// 0.0100. Batch 0 counts as component 1 in HKLF 4 and 6, but HKLF 5 refuses it.
std::string line(int h, int k, int l, int batch = 0) { return reflection_line({h, k, l}, 100, 1, batch); }

/// Lines whose CRLF ends were converted to CRLF once more.
std::string converted_twice(std::string_view lines) {
  // Expects bare LF ends: each becomes CR CR LF, which is what a second conversion makes of CR LF.
  std::string converted;
  for (const char c : lines) c == '\n' ? converted += "\r\r\n" : converted += c;
  return converted;
}

// A reading that succeeds leaves the refusal empty and so fails its case too. The whole message is
// compared, including the blanks that pad the number of the reflection.
TEST(ReadReflections, Refusals) {
  struct Refusal {
    std::string cards, hklf, lines, message;
  };
  const std::string second_line_wrong = "REFLECTION       2  HAS WRONG FORMAT";
  // A valid first line, so that a wrong line after it is reported as number 2.
  const std::string one = line(1, 0, 0, 1);
  // In the first wrong line the index 1 stands in column 3 of its four-column field, with a blank
  // behind it. SHEL 2 1 refuses everything because 1 0 0 has a spacing of 9. One BASF value allows
  // batch numbers up to 2, so 3 and -3 are out of range. A negative last number leaves a twin
  // group open. Empty input has its own message in the condensed layout of HKLF 1.
  const Refusal refusals[] = {
      {"", "4", "", "NO REFLECTION DATA"},
      {"", "0", one, "NO REFLECTION DATA"},
      {"", "4", "\n" + one, "NO REFLECTION DATA"},
      {"SHEL 2 1", "4", one, "NO REFLECTION DATA"},
      {"", "4", one + "  1    2   3   10.00    1.00\n", second_line_wrong},
      {"", "4", one + "   1   2\n", second_line_wrong},
      {"", "4", one + "   1   2   3     NaN    1.00\n", second_line_wrong},
      {"BASF 1", "4", one + line(2, 0, 0, 3), second_line_wrong},
      {"BASF 0.3", "5", one + line(2, 0, 0, -3), second_line_wrong},
      {"", "5", one + line(2, 0, 0, 0), second_line_wrong},
      {"", "5", line(1, 0, 0, -2), "LAST REFLECTION MUST HAVE POSITIVE M"},
      {"TWIN 0 1 0 1 0 0 0 0 -1 99999999", "4", one, "LAST REFLECTION MUST HAVE POSITIVE M"},
      {"", "2", one, "MISSING OR BAD WAVELENGTH(S) FOR LAUE DATA (HKLF 2)"},
      {"BASF 1", "6", one, "BASF CANNOT BE USED WITH HKLF 6"},
      {"TWIN", "5", one, "ILLEGAL TWIN/HKLF COMBINATION"},
      {"TWIN\nBASF 0.1 0.2", "4", one, "WRONG NUMBER OF BASF COEFFICIENTS FOR TWIN"},
      {"HOPE\nBASF 1 1", "4", one, "INCOMPATIBLE BASF AND HOPE INSTRUCTIONS"},
      {"", "1", "15104100   0  17\n", "BAD CONDENSED DATA"},
      {"", "1", "", "BAD CONDENSED DATA"},
      {"", "1", "1510 1.5\n", "REFLECTION       1  HAS WRONG FORMAT"},
  };
  for (const auto& [cards, hklf, lines, message] : refusals) {
    EXPECT_EQ(Reading(p1, cards, hklf, lines).refusal, message) << cards << "\n" << lines;
  }
}

// Lines are counted from the one after the blank line that ends the data up to the last that is
// not blank. Blank lines in between count, trailing ones do not: "\n\n" and one reflection give 2.
// Data ended by a reflection 0 0 0 give no warning, whatever follows.
TEST(ReadReflections, DataThatEndAtABlankLineSayHowManyLinesFollowUnread) {
  struct Case {
    std::string hklf, lines;
    std::size_t unread;  ///< 0 for no warning
  };
  const std::string one = line(1, 0, 0);
  const std::string two = line(2, 0, 0);
  // Twenty fields with a reflection at their end, so that the next line holds the end of the data.
  std::string filled;
  // Seventeen fields of four columns, and three more from the twelve characters added below, fill
  // the 80 columns of a condensed line.
  for (int field = 0; field < 17; ++field) filled += "  -1";
  filled += "  9814253150\n";
  const Case cases[] = {
      {"4", one + "\n" + two, 1},
      {"4", one + "\n\n" + two + "\n\n \n\x1a", 2},
      {"4", one + " \t\n" + two + two, 2},
      {"4", one + "\n", 0},
      {"4", one + "\n\n \r\n", 0},
      // A lone END, as at the end of an instruction file, counts only before other lines.
      {"4", one + "\nEND\n", 0},
      {"4", one + "\n\n end \r\n\n", 0},
      {"4", one + "\n" + two + "END\n", 1},
      {"4", one + "\nEND\n" + two, 2},
      {"4", one + "\nEND 1\n", 1},
      {"4", one + "   0   0   0    0.00    0.00\n" + two, 0},
      {"4", one, 0},
      {"1", filled + "\n" + filled, 1},
      {"1", filled + "   0   0\n" + filled, 0},
      // A count that fills its field keeps a blank before it.
      {"4", one + "\n" + std::string(9'999'999, '\n') + two, 10'000'000},
  };
  for (const Case& c : cases) {
    // The last case holds about ten million characters, so only its beginning goes into the trace.
    SCOPED_TRACE(c.lines.substr(0, 200));
    const Reading reading(p1, "", c.hklf, c.lines);
    // Whatever the warning says, the reflection behind the blank line must not have been read.
    EXPECT_EQ(reading.records.size(), 1) << reading.refusal;
    const std::string count = std::to_string(c.unread);
    // The width is 8 for short counts. For 10,000,000, which has 8 digits, it grows to 9, so the
    // number does not touch the semicolon.
    const std::string warning =
        fmt::format(" ** Warning: reflection data end at a blank line;{:>{}} {} after it not read **", count,
                    std::max<std::size_t>(8, count.size() + 1), c.unread == 1 ? "line" : "lines");
    for (const TextFile* file : {&reading.job.listing, &reading.job.console}) {
      if (c.unread == 0) {
        EXPECT_THAT(file->text(), Not(HasSubstr("Warning")));
      } else {
        // The added line break makes sure that nothing follows the closing asterisks.
        EXPECT_THAT(file->text(), HasSubstr(warning + "\n"));
      }
    }
  }
}

// The ruler shows the columns of h, k, l, intensity, sigma and batch: 4+4+4+8+8+4 = 32. The tab is
// shown as one blank, so the text keeps its place under the ruler, and what lies beyond column 32
// is cut off.
TEST(ReadReflections, AWrongLineIsShownUnderARuler) {
  const Reading reading(p1, "", "4", "1 2 3\t10.5 1.0                  and more\n");
  const char* shown = "\n   11112222333344444444555555556666\n >>1 2 3 10.5 1.0                  << ??\n";
  EXPECT_THAT(reading.job.listing.text(), HasSubstr(shown));
  EXPECT_THAT(reading.job.console.text(), HasSubstr(shown));
}

TEST(ReadReflections, ValuesOfEachLayout) {
  struct Case {
    std::string hklf, text;
    Miller hkl;
    double fo2, sigma, wavelength;
  };
  // The first row has fields that touch, so only the column positions separate 3, 12345.67 and
  // 1234.567. An intensity of -9 with sigma 2 is raised to -2. In the row with a matrix, the scale
  // 2 doubles the intensity to 20, and sigma becomes 1·2·3 = 6 with the extra factor 3. HKLF 3
  // gives F, so 10 with sigma 0.5 becomes 100 with sigma 2·10·0.5 = 10. The wavelength 15418 has
  // four implied decimals.
  const Case cases[] = {
      {"4", "   1  -2   312345.671234.567\r\n", {1, -2, 3}, 12345.67, 1234.567, 1},
      {"4", "   1   2   3      50\n", {1, 2, 3}, 50, 0.1, 1},
      {"4", "   1   2   3   -9.00    2.00\n", {1, 2, 3}, -2, 2, 1},
      {"4 2 0 1 0 0 0 1 1 0 0 3", "   1   2   3   10.00    1.00\n", {2, 3, 1}, 20, 6, 1},
      {"3", "   1   2   3   10.00    0.50\n", {1, 2, 3}, 100, 10, 1},
      {"3", "   1   2   3    0.00    0.00\n", {1, 2, 3}, 0, 0.0002, 1},
      {"2", "   1   2   3   10.00    1.00   1   15418\n", {1, 2, 3}, 10, 1, 1.5418},
      // 9803 = 98·100 + 2 + 1 packs 1 -2 3; the weight is 25·10^-1 and F is 150·10^-1.
      {"1", "  98  -214253150   04671\n", {1, -2, 3}, 225, 30 * std::sqrt(0.4), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Reading reading(p1, "", c.hklf, c.text);
    ASSERT_EQ(reading.records.size(), 1) << reading.refusal;
    const ReflectionRecord& record = reading.records.front();
    EXPECT_EQ(record.hkl, c.hkl);
    EXPECT_THAT((std::array{record.fo2, record.sigma}), Pointwise(DoubleNear(1e-9), {c.fo2, c.sigma}));
    // The square of sin(theta)/lambda is a quarter of 1/d². This short form holds because the
    // angles of p1 are all 90 degrees. It uses the expected indices, so it also shows that
    // s_squared is computed after the matrix is applied.
    const double s_squared = (squared(c.hkl.h / 9.0) + squared(c.hkl.k / 10.0) + squared(c.hkl.l / 11.0)) / 4;
    EXPECT_NEAR(record.s_squared, s_squared, 1e-12);
    if (c.hklf == "2") {
      // Read again with MERG 0, so that the wavelength is that of a single measurement.
      EXPECT_EQ(Reading(p1, "MERG 0", "2", c.text).records.at(0).wavelength, c.wavelength);
    }
  }
}

// Each expected text gives the kept reflections in order with their component numbers. The
// components of a twin group run from the highest number down to 1, and the last one kept ends the
// group.
TEST(ReadReflections, IndicesAndTwinGroups) {
  struct Case {
    std::string_view crystal;
    std::string cards, hklf, lines, groups;
  };
  // In p21 the third is equivalent to the first and the second is the Friedel opposite. MERG 1
  // therefore only standardises the indices, the default merges three into two, and MERG 3 leaves
  // one.
  const std::string mates = line(1, 2, 3) + line(-1, -2, -3) + line(-1, 2, -3);
  // Turns the crystal by 180 degrees about c. In r3 it takes -1 1 1 to 1 -1 1, where -h+k+l is -1,
  // so this component is absent.
  const std::string reverse_twin = "TWIN -1 0 0 0 -1 0 0 0 1\n";
  // The third index becomes h/2 + l: 1 0 1 would give l = 1.5 and loses its second component,
  // while 2 0 1 gives -2 0 2.
  const std::string half_twin = "TWIN -1 0 0 0 -1 0 0.5 0 1\n";
  // With SHEL 2.5 6 and OMIT -2 15, 1 0 0 fails because its spacing 9 exceeds 6, and 3 0 0 because
  // its 2-theta of 19.2 degrees exceeds 15; 2 0 0 has 12.8 degrees. TWIN with -4 makes components
  // 3 and 4 the inverses of 1 and 2. An absent component is dropped from its group, whereas an
  // omitted one or one beyond sin(theta) = 1 rejects the whole group.
  const Case cases[] = {
      {p21, "MERG 0", "4", mates, "1 2 3/1, -1 -2 -3/1, -1 2 -3/1"},
      {p21, "MERG 1", "4", mates, "1 2 3/1, 1 -2 3/1, 1 2 3/1"},
      {p21, "", "4", mates, "1 -2 3/1, 1 2 3/1"},
      {p21, "MERG 3", "4", mates, "1 2 3/1"},
      {p21, "OMIT 1 2 3", "4", mates, "1 -2 3/1"},
      {p21, "OMIT 1 2 3\nHOPE", "4", mates, "1 -2 3/1"},
      {p21, "BASF 1.1", "4", line(-1, 0, 0, 2) + line(0, 1, 0) + line(0, 2, 0), "-1 0 0/2, 0 2 0/1"},
      {p1, "SHEL 2.5 6\nOMIT -2 15", "4", line(1, 0, 0) + line(2, 0, 0) + line(3, 0, 0), "2 0 0/1"},
      {p1, "", "4 1 0.5 0 0 0 1 0 0 0 1", line(3, 0, 1) + line(4, 0, 1), "2 0 1/1"},
      {p1, "TWIN 0 1 0 0 0 1 1 0 0 3", "4", line(1, 2, 3), "3 1 2/3 + 2 3 1/2 + 1 2 3/1"},
      {p1, "TWIN 0 1 0 1 0 0 0 0 -1 -4", "4", line(1, 2, 3), "-2 -1 3/4 + -1 -2 -3/3 + 2 1 -3/2 + 1 2 3/1"},
      // Components that are not integral or that the centring extinguishes are dropped, merged or not.
      {p1, half_twin, "4", line(1, 0, 1) + line(2, 0, 1), "1 0 1/1, -2 0 2/2 + 2 0 1/1"},
      {p1, half_twin + "MERG 0", "4", line(1, 0, 1) + line(2, 0, 1), "1 0 1/1, -2 0 2/2 + 2 0 1/1"},
      {r3, reverse_twin, "4", line(-1, 1, 1) + line(1, 1, 3), "-1 1 1/1, -1 -1 3/2 + 1 1 3/1"},
      {r3, reverse_twin + "MERG 0", "4", line(-1, 1, 1) + line(1, -1, 1), "-1 1 1/1, -1 1 1/2"},
      // The second domain fills in an absence of the first.
      {p21, "TWIN 0 1 0 1 0 0 0 0 -1", "4", line(0, 1, 0), "1 0 0/2"},
      {p21, "", "5", line(1, 0, 0, -2) + line(0, 1, 0, 1) + line(2, 0, 0, 1), "1 0 0/2, 2 0 0/1"},
      // The components of a rejected measurement must not join the next one.
      {p1, "OMIT 0 1 0", "5", line(1, 0, 0, -2) + line(0, 1, 0, 1) + line(2, 0, 0, 1), "2 0 0/1"},
      {p1, "", "5", line(1, 0, 0, -2) + line(0, 99, 0, 1) + line(2, 0, 0, 1), "2 0 0/1"},
      {p1, "", "6", line(1, 0, 0, -4) + line(0, 1, 0, 0), "1 0 0/4 + 0 1 0/1"},
      // The CRs before an LF end one line; a blank line still ends the data.
      {p1, "", "4", converted_twice(line(1, 0, 0) + line(2, 0, 0)), "1 0 0/1, 2 0 0/1"},
      {p1, "", "4", converted_twice(line(1, 0, 0) + "\n" + line(2, 0, 0)), "1 0 0/1"},
  };
  for (const auto& [crystal, cards, hklf, lines, groups] : cases) {
    EXPECT_EQ(Reading(crystal, cards, hklf, lines).groups(), groups) << cards << "\n" << lines;
  }
}

// No BASF is given, so the number of components comes from the data: the largest batch number is
// 3, although component 2 does not occur.
TEST(ReadReflections, BatchNumbersThatMatterSwitchMergingOff) {
  const Reading reading(p1, "", "5", line(1, 0, 0, -3) + line(0, 1, 0, 1));
  EXPECT_EQ(reading.data.merg_code, 0);
  EXPECT_EQ(reading.data.twinning, Twinning::components);
  EXPECT_EQ(reading.data.component_count, 3);
  EXPECT_THAT(reading.job.console.text(),
              HasSubstr(" ** MERG code changed to 0 for compatibility with HKLF and BASF parameters **\n"));
  // R(sigma) is 1/100 from the reflections that line() writes.
  EXPECT_THAT(reading.job.listing.text(), HasSubstr("\n       0  Data suppressed,     R(sigma) = 0.0100\n"));
}

// 1 2 3 and -1 2 -3 are equivalent and merge. 30 0 0 would need sin(theta) = 30/18. Both 0 3 0 and
// 0 5 0 are absent and rejected, but only the first, with 8/2 = 4 times its sigma, is listed as a
// violation; the other reaches 3.5.
TEST(ReadReflections, MergingWorkedByHand) {
  const Reading reading(p21, "", "4",
                        reflection_line({1, 2, 3}, 10, 1) + reflection_line({0, 3, 0}, 8, 2) +
                            reflection_line({-1, 2, -3}, 30, 1) + reflection_line({30, 0, 0}, 5, 1) +
                            reflection_line({2, 0, 0}, 75, 5) + reflection_line({0, 5, 0}, 7, 2));
  // Merged data are sorted by l, then k, then h, so 2 0 0 comes before 1 2 3.
  ASSERT_EQ(reading.groups(), "2 0 0/1, 1 2 3/1");
  // The mean of 10 and 30 weighted by the intensities themselves: (10·10 + 30·30)/40 = 25.
  EXPECT_DOUBLE_EQ(reading.records[1].fo2, 25);
  // The scatter of the equivalents, (15 + 5)/2 = 10, replaces the 0.71 = 1/√2 that follows from
  // their sigmas, as it is larger.
  EXPECT_DOUBLE_EQ(reading.records[1].sigma, 10);
  // R(int) is (15 + 5)/(10 + 30) = 0.5 and R(sigma) is (5 + 10)/(75 + 25) = 0.15. The range of k
  // reaches 5 through the rejected 0 5 0, but the largest 2-theta is that of 1 2 3, and 30 0 0
  // widens neither.
  EXPECT_THAT(reading.job.listing.text(), HasSubstr(R"(

   h   k   l       Fo^2      Sigma      Why rejected

   0   3   0        8.00      2.00     observed but should be systematically absent
  30   0   0        5.00      1.00     sin(theta) greater than 1


       6  Reflections read, of which     3  rejected

  -1 =< h =<  2,      0 =< k =<  5,     -3 =< l =<  3,   Max. 2-theta =   21.59

       1  Systematic absence violations



 Inconsistent equivalents etc.

   h   k   l      Fo^2   Sigma(Fo^2)  N  Esd of mean(Fo^2)

   1   2   3       25.00      0.71    2     10.00

       1  Inconsistent equivalents

       2  Unique reflections, of which      0  suppressed

 R(int) = 0.5000     R(sigma) = 0.1500      Friedel opposites not merged
)"));
  EXPECT_THAT(reading.job.console.text(),
              HasSubstr(" Data:       2 unique,      0 suppressed   R(int) = 0.5000   R(sigma) = 0.1500\n"
                        " Systematic absence violations:    1    Bad equivalents:    1\n"));
}

// MORE changes only how many rows are printed, not the count of 60 in the total.
TEST(ReadReflections, ListsOfFaultsStopAtFiftyBelowMore3) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += line(0, 1, 0);
  for (const auto& [more, rows] : {std::pair{0, 0}, {1, 50}, {3, 60}}) {
    const Reading reading(p21, fmt::format("MORE {}", more), "4", lines + line(1, 1, 1));
    const std::vector<std::string> listing = lines_of(reading.job.listing.text());
    EXPECT_EQ(std::ranges::count_if(listing, [](const std::string& row) { return row.ends_with("absent"); }),
              rows);
    // The mark appears just where rows were cut off: 50 of 60 under MORE 1, but not when none or
    // all are listed.
    EXPECT_EQ(std::ranges::count(listing, " ** etc. **"), more == 1 ? 1 : 0);
    EXPECT_THAT(reading.job.listing.text(), HasSubstr("      60  Systematic absence violations"));
  }
}

/// Each reflection that has any intensity counts as one over the number of its equivalents.
double brute_force_unique_count(const Model& model, bool friedel, double resolution) {
  // All n equivalents of a reflection pass through the loop and add 1/n each, so every unique
  // reflection adds 1. This needs no choice of a standard setting and thus shares no logic with
  // the reader.
  double count = 0;
  // The three digits of i in base 31 give indices from -15 to 15. An index cannot exceed the cell
  // edge divided by the resolution, at most 15/1.03 = 14.6 for the crystals used. Larger cells or
  // a finer resolution need a larger box.
  for (int i = 0; i < 31 * 31 * 31; ++i) {
    const Miller hkl = {i % 31 - 15, i / 31 % 31 - 15, i / 961 - 15};
    // s_squared is (1/2d)², hence the factor 0.5.
    if (hkl == Miller() || model.cell.s_squared(hkl) > squared(0.5 / resolution)) continue;
    // Systematic absences are found from the model and not from a rule. The atoms lie in general
    // positions, so that other reflections do not vanish.
    if (std::abs(structure_factor(model, hkl)) < 1e-9) continue;
    // As a set it counts an equivalent once when several operators produce it, as for axial
    // reflections.
    std::set<Miller> equivalents;
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      // Indices transform with the transposed rotation; the translation changes only the phase.
      const Eigen::Vector3d image = op.rotation.transpose() * hkl.as_vector();
      const Miller equivalent = {rounded(image.x()), rounded(image.y()), rounded(image.z())};
      equivalents.insert({equivalent, friedel ? -equivalent : equivalent});
    }
    count += 1.0 / static_cast<double>(equivalents.size());
  }
  return count;
}

TEST(ReadReflections, RedundantDataMergeToTheUniqueSet) {
  const std::string_view c2c = "14 9 11 90 105 90\nLATT 7\nSYMM -X,Y,1/2-Z\n";
  const std::string_view pa3 =
      "13 13 13 90 90 90\nSYMM 1/2-X,-Y,1/2+Z\nSYMM -X,1/2+Y,1/2-Z\nSYMM 1/2+X,1/2-Y,-Z\n"
      "SYMM Z,X,Y\nSYMM 1/2+Z,1/2-X,-Y\nSYMM 1/2-Z,-X,1/2+Y\nSYMM -Z,1/2+X,1/2-Y\n"
      "SYMM Y,Z,X\nSYMM -Y,1/2+Z,1/2-X\nSYMM 1/2+Y,1/2-Z,-X\nSYMM 1/2-Y,-Z,1/2+X\n";
  constexpr double resolution = 1.03;
  for (const auto& [crystal, merg] : {std::pair{c2c, 2}, {p21, 2}, {p21, 3}, {r3, 2}, {r3, 3}, {pa3, 2}}) {
    SCOPED_TRACE(crystal);
    // The second atom is only in the simulated crystal. The reading below gets C1 alone, as
    // merging needs just the cell and the symmetry.
    const Model truth = read_model(one_atom(crystal, "C2 1 0.3137 0.1071 0.1819"));
    const std::string lines =
        simulate_reflections(truth, {.resolution = resolution, .all_equivalents = true});
    const Reading reading(crystal, fmt::format("MERG {}", merg), "4", lines);

    // The brute-force count is a sum of fractions and can miss an integer by rounding, hence the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(reading.records.size()),
                brute_force_unique_count(truth, merg == 3, resolution), 1e-6);
    EXPECT_TRUE(std::ranges::is_sorted(reading.records, {}, &ReflectionRecord::hkl));
    EXPECT_LT(reading.data.statistics.r_int, 0.012);
    for (const ReflectionRecord& record : reading.records) {
      // Compares the merged intensity with |F|² at the record's own indices, so a reflection moved
      // to a position that is not equivalent would fail.
      ASSERT_NEAR(record.fo2, std::norm(structure_factor(truth, record.hkl)), 6 * record.sigma);
    }
  }
}

// The long cell edges keep 5000 within the limit, with sin(theta) about 0.28. The h values 1025
// and 1 differ by 1024, so a sort key with too few bits for an index would mix them up. The
// repeated 1025 0 7 merges into one record.
TEST(ReadReflections, MergingSortsIndicesOfAnySize) {
  const Reading reading(
      "9000 9000 9000 90 90 90\nLATT -1\n", "", "4",
      line(1025, 0, 7) + line(1, 0, 7) + line(2, 5000, -999) + line(1025, 0, 7) + line(-999, 0, 7));
  EXPECT_EQ(reading.groups(), "2 5000 -999/1, -999 0 7/1, 1 0 7/1, 1025 0 7/1");
}

// Every third reflection, 3, 6 and 9, is chosen for the test set, and the count includes
// suppressed ones. Since 2 and 6 fall below the limit of OMIT 4, 3 and 9 remain: 5 working, 2 test
// and 2 suppressed. Within each part the order is not that of the indices.
TEST(ReadReflections, BlocksHoldWorkingThenTestThenSuppressedReflections) {
  std::string lines;
  for (int h = 1; h <= 9; ++h) lines += reflection_line({h, 0, 0}, h == 2 || h == 6 ? 1 : 100, 1);
  const Reading counted(p1, "CGLS 1 -3\nOMIT 4", "4", lines);
  EXPECT_EQ(counted.groups(),
            "1 0 0/1, 8 0 0/1, 7 0 0/1, 4 0 0/1, 5 0 0/1, 9 0 0/1, 3 0 0/1, 2 0 0/1, 6 0 0/1");
  EXPECT_EQ(counted.data.blocks.at(0).working_count, 5);
  EXPECT_EQ(counted.data.blocks.at(0).unsuppressed_count, 7);

  // One measurement without the mark keeps a reflection out of the test set.
  const Reading marked(p1, "CGLS 1 -1", "4",
                       line(1, 0, 0, -1) + line(1, 0, 0, -1) + line(2, 0, 0, -1) + line(2, 0, 0));
  // Both measurements of 1 0 0 carry the mark -1, so it comes last as the test set. The sign is
  // not kept in the batch number.
  EXPECT_EQ(marked.groups(), "2 0 0/1, 1 0 0/1");
  EXPECT_EQ(marked.data.blocks.at(0).working_count, 1);
}

// Each of the 500 groups has its number as intensity, which lets the last loop recognise it
// wherever it was moved.
TEST(ReadReflections, TwinGroupsStayWholeAndTheTestSetIsCountedAcrossBlocks) {
  std::string lines;
  for (int i = 1; i <= 500; ++i) {
    for (const int batch : {-3, -2, 1}) lines += reflection_line({1, 2, 3}, i, 1, batch);
  }
  const Reading reading(p1, "L.S. 1 -10", "5", lines);
  ASSERT_EQ(reading.data.blocks.size(), 2);
  // 1254 records are 418 whole groups; the other 82 go into the second block.
  EXPECT_EQ(reading.data.blocks[0].reflections.size(), 1254);
  EXPECT_EQ(reading.records.size(), 1500);
  for (const ReflectionBlock& block : reading.data.blocks) {
    for (std::size_t i = 0; i < block.reflections.size(); ++i) {
      ASSERT_EQ(block.reflections[i].ends_group, i % 3 == 2);
      // Every tenth group belongs to the test set and must lie behind the working ones. A count
      // that began anew in the second block would choose 428 instead of 420.
      ASSERT_EQ(rounded(block.reflections[i].fo2) % 10 == 0, i >= block.working_count);
    }
  }
}

// Of the 13 BASF values the first stays a batch scale, which also allows the batch number 2 in the
// data.
TEST(ReadReflections, HopeCoefficientsAreTheLastTwelveBasfValues) {
  const std::string twelve = " 0.3 0.2 0.25 0 0 0 0 0 0 0 0 0.01";
  for (const std::string hope : {"HOPE 1", "HOPE 2"}) {
    const Reading given(p21, "L.S. 1\nFVAR 1 0.5\nBASF 0.9" + twelve + "\n" + hope, "4", line(1, 0, 0, 2));
    EXPECT_THAT(given.instructions.model.batch_scales, ElementsAre(0.9));
    EXPECT_NEAR(given.instructions.model.hope.value().coefficients[11], 0.01, 1e-12);
    // Two FVAR values and the batch scale come first, so the first coefficient is variable 4.
    EXPECT_EQ(given.restraints.hope_trace.value().terms.at(0).variable, 4);
  }
  // Without BASF values a negative HOPE starts from coefficients that correct nothing and leaves
  // them unrefined.
  const Reading neutral(p21, "L.S. 1\nHOPE -1", "4", line(1, 0, 0));
  const Hope hope = neutral.instructions.model.hope.value();
  EXPECT_NEAR(hope.coefficients[0], 0.25, 1e-12);
  // 80 degrees is the reciprocal angle that belongs to the cell angle of 100.
  EXPECT_NEAR(hope.coefficients[4], std::cos(radians(80)) / 4, 1e-12);
  EXPECT_FALSE(hope.refined || neutral.restraints.hope_trace);
  EXPECT_EQ(neutral.data.merg_code, 2);
}

// Polar directions are b in p21, c in r3 and all three in p1. Adding 10 to a coordinate fixes it:
// x fixed in p1 leaves y and z floating, while in p21 only a fixed y matters. CGLS removes no
// floating origin, nor does a crystal without LATT, which is centrosymmetric by default.
TEST(ReadReflections, TheOriginFloatsUntilAFixedCoordinateHoldsIt) {
  const std::tuple<std::string_view, std::string, Eigen::Vector3d> cases[] = {
      {p21, "L.S. 1", {0, 1, 0}},
      {r3, "L.S. 1", {0, 0, 1}},
      {p1, "L.S. 1\nC2 1 10.5 0.5 0.5", {0, 1, 1}},
      {p21, "L.S. 1\nC2 1 10.5 0.5 0.5", {0, 1, 0}},
      {p21, "L.S. 1\nC2 1 0.5 10.5 0.5", {0, 0, 0}},
      {p21, "CGLS 1", {0, 0, 0}},
      {"9 10 11 90 90 90\n", "L.S. 1", {0, 0, 0}},
  };
  for (const auto& [crystal, cards, floating] : cases) {
    // 1 1 0 is present in each of these lattices; in r3, -h+k+l is 0.
    const Reading reading(crystal, cards, "4", line(1, 1, 0));
    EXPECT_LT((reading.data.polar_projector - Matrix3(floating.asDiagonal())).norm(), 1e-12) << cards;
    // The listing must mention a floating origin exactly when some direction floats.
    EXPECT_EQ(reading.job.listing.text().find("Floating origin") == std::string::npos, floating.isZero());
  }
}

// Reading would put the table before the atom, so the text is assembled by hand with the table
// between the atom and HKLF. The instructions are read outside the assertion, so the refusal must
// come from read_reflections.
TEST(ReadReflections, ALaueTableNeedsWavelengths) {
  const std::string table = "LAUE $C\nwavelength, f', f''\n  1.000   0.010   0.005\n\n";
  Job job;
  Instructions instructions =
      read_instructions(job, InputFile(one_atom(p1) + table + "HKLF -4\n" + line(1, 0, 0)));
  RestraintList restraints;
  EXPECT_THAT([&] { read_reflections(job, instructions, restraints); },
              ::testing::ThrowsMessage<FatalError>("LAUE REQUIRES HKLF 2"));
}

// Runs the program in a shell, because the data file has to be deleted after the job was set up
// and before the program starts.
TEST(ReadReflections, AMissingFileFailsTheRun) {
  const RunResult result = ScratchJob(one_atom(p1), "").run_shell("rm job.hkl && \"$KORVAN\" job");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.console, HasSubstr("CANNOT OPEN FILE job.hkl"));
}

// Skipped when the measured files are not available.
TEST(ReadReflections, MeasuredData) {
  if (const auto missing = missing_measured_files({"glyala.ins", "glyala.hkl"})) GTEST_SKIP() << *missing;
  const std::optional<std::string> instructions = measured_file("glyala.ins");
  // One cycle instead of 20 saves time; the number of unique reflections does not depend on the
  // refinement.
  const RunResult result =
      run_job(replaced(*instructions, "L.S. 20", "L.S. 1"), *measured_file("glyala.hkl"));
  EXPECT_THAT(result.listing, HasSubstr("    2514  Unique reflections, of which      0  suppressed"));
}

}  // namespace
}  // namespace korvan::testing
