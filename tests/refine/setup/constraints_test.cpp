/*
 * Checks how refinement set-up turns atom sites and constraint cards into parameter codes. The
 * special position tests build a FirstCycle from a few cards, then compare the listing, the codes
 * of the displacement words, or the model's positions and occupancies. The last test runs whole
 * jobs instead, because its constraints cannot be met and the run has to end with a message on the
 * console.
 */
#include <gmock/gmock.h>

#include "support/first_cycle.h"
#include "support/scratch_job.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

/// The listing of an atom's site, with single blanks.
std::string site_of(std::string_view group, const std::string& atom) {
  const FirstCycle cycle(instructions_in(group, "FVAR 1 0.25\n" + atom + '\n'));
  const std::string& listing = cycle.job.listing.text();
  const std::size_t heading = listing.find(" Special position constraints for C1\n");
  if (heading == std::string::npos) return "";
  // Takes all words from the end of the heading line to the end of the listing, so an expected
  // string must also account for anything printed after the constraints. Without the heading the
  // result is empty, which the cases use for a site that gets no constraints.
  return fmt::format("{}", fmt::join(words_of(listing.substr(listing.find('\n', heading))), " "));
}

TEST(SpecialPositions, AreFoundAndListed) {
  // The card gives element, x, y, z, sof and U. A value of 10m + p with m above 1 means p times
  // free variable m, and the second free variable is 0.25 here: x = 21 gives 0.25, off the axis of
  // C2, while 22 gives 0.5, on it. The occupancy is one over the order of the site, such as 1/6 on
  // the 3m site of P63/mmc.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"P-1", "C1 1 0.505 0 -0.5", "x = 0.5000 y = 0.0000 z = -0.5000 sof = 0.50000"},
      {"P-1", "C1 1 0.52 0 0", ""},
      {"P-1", "SPEC 0.3\nC1 1 0.52 0 0", "x = 0.5000 y = 0.0000 z = 0.0000 sof = 0.50000"},
      {"P-1", "PART -1\nC1 1 0 0 0", ""},
      {"C2", "ANIS\nC1 1 0.5 0.3 0.5", "x = 0.5000 z = 0.5000 U23 = 0 U12 = 0 sof = 0.50000"},
      {"C2", "C1 1 21 0.3 0.5 0.4", ""},
      {"C2", "C1 1 22 0.3 0.5 0.4",
       "x = 0.5000 z = 0.5000 sof = 0.50000 Input constraints retained (at least in part) for xyz and sof"},
      {"P63/mmc", "ANIS\nC1 1 0.2 0.4 0.25",
       "y = 2.0 * x + 0.0000 z = 0.2500 U23 = 0 U13 = 0 U12 = 0.5 * U22 sof = 0.25000"},
      {"P63/mmc", "ANIS\nC1 1 0.3333 0.6667 0.1",
       "x = 0.3333 y = 0.6667 U22 = 1.0 * U11 U23 = 0 U13 = 0 U12 = 0.5 * U11 sof = 0.16667"},
      {"P213", "ANIS\nC1 1 0.6 0.4 0.9",
       "y = -1.0 * x + 1.0000 z = -1.0 * x + 1.5000 U22 = 1.0 * U11 U33 = 1.0 * U11 U13 =-1.0 * U23 U12 "
       "=-1.0 * U23 sof = 0.33333"},
  };
  for (const auto& [group, atom, expected] : cases)
    EXPECT_EQ(site_of(group, atom), expected) << group << ' ' << atom;
}

/// How each U word of C1 gets its value after the set-up: refined, fixed, tied, zero or a multiple.
std::string displacement_codes(std::string_view group, const std::string& atom) {
  const FirstCycle cycle(instructions_in(group, "FVAR 1 0.25\n" + atom + '\n'));
  std::string kinds;
  for (std::size_t q = quantity::u11; q < quantity::count; ++q) {
    const ParameterCode& code = cycle.model.atoms[0].codes[q];
    if (const auto* special = std::get_if<SpecialPositionCode>(&code))
      kinds += special->reference ? '=' : '0';
    else
      kinds += std::holds_alternative<Fixed>(code) ? 'f' : std::holds_alternative<Tied>(code) ? 't' : 'r';
  }
  return kinds;
}

TEST(SpecialPositions, AFixedDisplacementKeepsItsValueAndTheSiteItsZeros) {
  // The letters run U11, U22, U33, U23, U13, U12, and the twofold axis along b makes U23 and U12
  // zero. A U23 of 10.0 is fixed at 0 by the input and so reads f, not 0. A U13 tied to free
  // variable 2, as by 20.5, lifts both zeros of the site, and U23 and U12 are refined.
  const std::pair<std::string, std::string> cases[] = {
      {"C1 1 0.5 0.3 0.5 11 0.02 0.03 0.04 0.001 0.002 0.003", "rrr0r0"},
      {"C1 1 0.5 0.3 0.5 11 0.02 0.03 0.04 0.001 10.002 0.003", "rrr0f0"},
      {"C1 1 0.5 0.3 0.5 11 10.02 0.03 0.04 0.001 0.002 0.003", "frr0r0"},
      {"C1 1 0.5 0.3 0.5 11 0.02 0.03 0.04 10.0 0.002 0.003", "rrrfr0"},
      {"C1 1 0.5 0.3 0.5 11 0.02 0.03 0.04 0.001 20.5 0.003", "rrrrtr"},
  };
  for (const auto& [atom, kinds] : cases) EXPECT_EQ(displacement_codes("C2", "ANIS\n" + atom), kinds) << atom;

  // U22 = U11 on the threefold axis: a fixed U11 still carries U22 and U12 with it.
  EXPECT_EQ(displacement_codes("P63/mmc", "ANIS\nC1 1 0.3333 0.6667 0.1 11 10.02 0.02 0.03 0 0 0.01"),
            "f=r00=");
}

TEST(SpecialPositions, MoveTheAtomAndShareItsOccupancyWithItsHydrogen) {
  const FirstCycle cycle(instructions_in("C2", "C1 1 0.503 0.3 0.498\nAFIX 43\nH1 2 0.5 0.43 0.5\nAFIX 0\n"));
  // The coordinates are compared exactly, so the atom must be put on the axis itself, not just
  // near it.
  EXPECT_EQ(cycle.model.position(0), Fractional(0.5, 0.3, 0.5));
  EXPECT_EQ(cycle.model.atoms[0].occupancy(), 0.5);
  EXPECT_EQ(cycle.model.atoms[1].occupancy(), 0.5);
}

TEST(Constraints, ThatCannotHoldStopTheRun) {
  const std::string c1 = "C1 1 0.1 0.2 0.3\n";
  const std::string c2 = "C2 1 0.2 0.2 0.3\n";
  // In the third case x = 21 is 1 · 0.2, which puts C1 on the twofold axis x, x, 0 of P321, where
  // the site needs y tied to x. The repeated EADP fails because the first one has already tied C2.
  const std::pair<std::string, std::string> cases[] = {
      {"", "NO ATOMS FOR SFLS"},
      {"C1 1 0.1 0.2 0.3 11 -1.2\n", "BAD Ueq DEPENDENCE FOR C1"},
      {"FVAR 1 0.2\nC1 1 21 0.2 0\n", "LOCAL CONSTRAINTS CLASH WITH FREE VARIABLES"},
      {"AFIX 3\n" + c1, "C1 CANNOT RIDE"},
      {c1 + "AFIX 5\n" + c2, "NO PIVOT ATOM FOR RIGID GROUP CONTAINING C2"},
      {"EXYZ C1 C2\n" + c1 + "AFIX 3\n" + c2, "INCORRECT EXYZ INVOLVING C2"},
      {"EADP C1 C2\nANIS C1\n" + c1 + c2, "INCORRECT EADP INVOLVING C2"},
      {"EADP C1 C2\nEADP C1 C2\n" + c1 + c2, "INCORRECT EADP INVOLVING C2"},
      {"AFIX 43\nH1 2 0.1 0.2 0.3\nAFIX 0\n" + c2, "H1 CANNOT RIDE"},
      {c1 + "AFIX 3\nC2 1 0.2 0.2 0.3\nAFIX 0\nHFIX 43 C3\nC3 1 0.3 0.4 0.6\n",
       "BAD AFIX CONNECTIVITY: C3 BONDS TO NO ATOMS"},
      {"HFIX 13 C1\n" + c1 + c2, "BAD AFIX CONNECTIVITY: C1 BONDS TO C2"},
      {"HFIX 147 C1\n" + c1, "C1 NOT BONDED TO SUITABLE ATOM FOR AFIX"},
      {c2 + c1 + "AFIX 163\nH1 2 0 0 0\nAFIX 163\nH2 2 0 0 0\nAFIX 0\n", "BAD AFIX FOR H2"},
      {c2 + c1 + "AFIX 33\nH1 2 0 0 0\nH2 2 0 0 0\nPART 1\nH3 2 0 0 0\nAFIX 0\n",
       "UNSUITABLE AFIX HYDROGENS FOLLOW C1"},
  };
  for (const auto& [cards, message] : cases) {
    const RunResult run = run_job(instructions_in("P321", cards), "   1   2   3   10.00    1.00\n");
    EXPECT_THAT(run.console, ::testing::HasSubstr("** " + message + " **")) << cards;
  }
}

}  // namespace
}  // namespace korvan::testing
