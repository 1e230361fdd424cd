/*
 * Reads single cards and checks the settings they leave behind, defaults included. A test gives
 * expect_settings a function that prints the fields of interest through shown, and a table of
 * cards with the expected line of numbers; the order of the numbers is that of the arguments to
 * shown. Warnings are checked on the console and in the listing instead.
 */
#include <gmock/gmock.h>

#include "support/read_job.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

template <typename... Values>
std::string shown(const Values&... values) {
  // Flags and codes become doubles first, so a bool reads as 1 or 0. Five significant digits hide
  // rounding noise in derived values.
  return fmt::format("{:.5g}", fmt::join(std::array{static_cast<double>(values)...}, " "));
}

/// Checks what `show` says of the settings after each of the cards.
void expect_settings(const auto& show, std::initializer_list<std::pair<const char*, const char*>> cases) {
  for (const auto& [cards, expected] : cases)
    EXPECT_EQ(show(ReadJob(after_unit(cards)).settings), expected) << cards;
}

TEST(SettingCards, LeastSquares) {
  // A vector length of 5 is raised to 8, while 99 is kept. CGLS after L.S. replaces its cycles and
  // extra parameters, but the 99 it does not mention survives; its negative second number becomes
  // a test set interval of 20.
  expect_settings(
      [](const Settings& settings) {
        const LeastSquares& ls = settings.least_squares;
        return shown(ls.full_matrix(), ls.cycles, ls.isotropic_cycles, ls.test_set_interval,
                     ls.extra_parameters, ls.vector_length_limit);
      },
      {{"", "1 0 0 0 0 1256"},
       {"L.S. -4 2 3 5", "1 4 2 0 3 8"},
       {"L.S. 4 2 3 99\nCGLS 10 -20", "0 10 0 20 0 99"}});
}

TEST(SettingCards, MapsAndWhatActaImplies) {
  expect_settings(
      [](const Settings& s) {
        return shown(s.fmap.code, s.plan.number, s.plan.d1, s.plan.d2, s.list_code, s.bond_tables);
      },
      {{"", "0 0 0 3 0 0"},
       {"FMAP -2\nLIST\nBOND", "-2 20 0 3 4 1"},
       {"FMAP 2.6", "2 20 0 3 0 0"},
       {"L.S. 1\nACTA\nFMAP -2.9", "2 20 0 3 4 1"},
       {"FMAP\nPLAN -7\nBOND $H\nBOND", "2 -7 0.5 2 0 2"},
       // PLAN keeps its first number as read; the defaults of a negative one begin at -0.5.
       {"FMAP\nPLAN -0.4", "2 -0.4 0 3 0 0"},
       {"FMAP\nPLAN -0.5", "2 -0.5 0.5 2 0 0"},
       {"FMAP\nPLAN 0.09", "2 20 0 3 0 0"},
       {"L.S. 1\nACTA", "2 20 0 3 4 1"},
       {"L.S. 1\nACTA 50\nLIST 6\nPLAN 5 1\nBOND $H", "2 5 1 3 6 2"}});
}

TEST(SettingCards, ReflectionLimitsAreSquaredSines) {
  // At d = 0.71073, equal to the wavelength, the squared sine is (1/2)^2 = 0.25, and d = 0 sets no
  // limit, hence 1. OMIT halves its threshold, -3 to -1.5, and turns two-theta 60 into sin^2 30 =
  // 0.25. With three numbers it names a reflection and leaves the limits alone.
  expect_settings(
      [](const Settings& s) {
        return shown(s.limits.shel_limits[0], s.limits.shel_limits[1], s.limits.omit_s,
                     s.limits.omit_sin2max);
      },
      {{"OMIT 1 2 3", "1 0 -1 1"}, {"SHEL 0.71073 0\nOMIT -3 60", "0.25 1 -1.5 0.25"}});
}

TEST(SettingCards, TwinLaws) {
  // A negative component count such as -4 means four components with inversion; without a count
  // there are two.
  expect_settings(
      [](const Settings& s) {
        return shown(s.twin->matrix(0, 1), s.twin->component_count, s.twin->with_inversion, s.twin->racemic);
      },
      {{"TWIN 0 1 0 1 0 0 0 0 -1", "1 2 0 0"}, {"TWIN 0 -1 0 1 0 0 0 0 1 -4", "-1 4 1 0"}});
  EXPECT_TRUE(ReadJob(after_unit("TWIN")).settings.twin->racemic);
  EXPECT_TRUE(ReadJob(after_unit("TWIN -1 0 0 0 -1 0 0 0 -1 2")).settings.twin->racemic);
}

TEST(SettingCards, HklfMatrixGoesByRows) {
  expect_settings(
      [](const Settings& s) {
        return shown(s.hklf.code, s.hklf.scale, s.hklf.matrix(0, 1), s.hklf.matrix(1, 0), s.hklf.matrix(2, 2),
                     s.hklf.sigma_factor);
      },
      {{"END", "4 1 0 0 1 1"}, {"HKLF -3 10 0 1 0 -1 0 0 0 0 2 0.5", "-3 10 1 -1 2 0.5"}});
}

TEST(SettingCards, MergFourRemovesTheImaginaryDispersion) {
  const ReadJob read(after_unit("MERG -4"));
  EXPECT_EQ(read.settings.merg_code, 3);
  EXPECT_EQ(read.model.scattering_types[3].dispersion.imaginary, 0);
  EXPECT_GT(read.model.scattering_types[3].dispersion.real, 0);
}

TEST(SettingCards, DoubtfulValuesAreWarnedOf) {
  const std::pair<const char*, const char*> cases[] = {
      {"WGHT 0.001 0 5", " ** KORVA-76/QMB weights are inappropriate for refinement against F-squared **\n"},
      {"HKLF 4 1 0 1 0 1 0 0 0 0 1", " ** Warning: HKLF matrix changes hand of axes **\n"},
      {"EXTI 1.5", " ** Warning: unusual EXTI or SWAT parameter **\n"},
      {"SWAT 0.8 -1", " ** Warning: unusual EXTI or SWAT parameter **\n"},
  };
  for (const auto& [cards, warning] : cases) {
    // The second HKLF matrix swaps the first two axes, so its determinant is -1.
    const ReadJob read(after_unit(cards));
    EXPECT_THAT(read.job.console.text(), HasSubstr(warning));
    EXPECT_THAT(read.job.listing.text(), HasSubstr(std::string("\n\n") + warning));
  }
  // Comparing the whole console text shows that ordinary values add no warning.
  EXPECT_EQ(ReadJob(after_unit("WGHT 0.001 5\nSWAT")).job.console.text(), " Read instructions and data\n");
}

}  // namespace
}  // namespace korvan::testing
