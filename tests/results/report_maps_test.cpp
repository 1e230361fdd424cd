/*
 * Runs whole jobs on simulated reflections and checks the maps, peaks and CIF files that come out.
 * Most tests simulate data from the known atoms plus an extra atom C9, then run instructions that
 * leave C9 out, so the difference density must bring it back as peak Q1. `reflections_with` makes
 * such data, `expect_first_peak_at` runs the job and compares the peak, and `q_peak` reads it from
 * the results text. The last test uses measured data instead and is skipped where the files are
 * absent.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "support/cif_reader.h"
#include "support/scratch_job.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// The 11 fixes each occupancy at 1. These atoms go into both the simulated data and the
// instructions, so they cancel in a difference map.
const std::string known_atoms =
    "FVAR 1\n"
    "O1 4 .052 .161 .337 11 .02\n"
    "O2 4 .371 .083 .119 11 .02\n"
    "N3 3 .219 .307 .033 11 .02\n"
    "O4 4 .437 .293 .391 11 .02\n";
const Fractional general_position = {.655, .496, .904};

// An occupancy of 0 leaves the extra atom without effect, which gives data for the known atoms
// alone. The 10 added to the occupancy marks it as fixed.
std::string reflections_with(std::string_view group, const Fractional& extra_atom, double occupancy,
                             double resolution = 0.9) {
  const std::string atom = fmt::format("C9 1 {:.5f} {:.5f} {:.5f} {:.5f} .02\n", extra_atom.x(),
                                       extra_atom.y(), extra_atom.z(), 10 + occupancy);
  return simulate_reflections(read_model(instructions_in(group, known_atoms + atom)),
                              {.resolution = resolution, .exact = true});
}

struct QPeak {
  Fractional position;
  double occupancy;
  double height;
};

QPeak q_peak(const RunResult& run, int number) {
  // The line break and the blank around the number keep Q1 from matching Q10 or text inside a
  // line. The values that follow are the scattering type, x, y, z, the occupancy plus 10, U and
  // the height, hence the indices.
  const std::vector<double> values = numbers_after(run.results, fmt::format("\nQ{} ", number));
  return {{values.at(1), values.at(2), values.at(3)}, values.at(4) - 10, values.at(6)};
}

// Takes the minimum over all symmetry operations, because a peak may be reported at any equivalent
// of the expected site. Squares are compared, and the root is taken once at the end.
double shortest_distance(const Model& model, const Fractional& a, const Fractional& b) {
  double shortest = 1e9;
  for (const SymmetryOperator& op : model.symmetry.operations()) {
    shortest = std::min(shortest, model.cell.squared_lattice_distance(op(a) - b));
  }
  return std::sqrt(shortest);
}

// The data contain the atom at `position` but the instructions do not. The first peak must lie
// within 0.08 Å of it or of an equivalent and have its occupancy. The height is returned for tests
// that compare kinds of map.
QPeak expect_first_peak_at(std::string_view group, const std::string& cards, const Fractional& position,
                           double occupancy = 1) {
  SCOPED_TRACE(fmt::format("{} {}", group, cards));
  const std::string instructions = instructions_in(group, cards + known_atoms);
  const RunResult run = run_job(instructions, reflections_with(group, position, occupancy));
  const QPeak peak = q_peak(run, 1);
  EXPECT_LT(shortest_distance(read_model(instructions), peak.position, position), 0.08) << run.results;
  EXPECT_NEAR(peak.occupancy, occupancy, 1e-5);
  return peak;
}

TEST(ReportMaps, AMissingAtomComesBackAsTheFirstPeakInEveryCrystalSystem) {
  for (const SampleGroup& group : sample_groups())
    expect_first_peak_at(group.name, "FMAP 2\n", general_position);
}

// The occupancy of each site is one over the number of operations that leave it in place, such as
// 1/12 for the site in P63/mmc.
TEST(ReportMaps, AMissingAtomOnASpecialPositionComesBackOnIt) {
  const struct {
    std::string_view group;
    Fractional position;
    double occupancy;
  } sites[] = {
      {"P-1", {.5, .5, 0}, 0.5},
      {"C2", {0, .62, .5}, 0.5},
      {"I41/a", {0, .25, .125}, 0.25},
      {"P321", {2. / 3, 1. / 3, .2}, 1. / 3},
      {"P63/mmc", {1. / 3, 2. / 3, .25}, 1. / 12},
      {"P213", {.2, .2, .2}, 1. / 3},
  };
  for (const auto& [group, position, occupancy] : sites) {
    const QPeak peak = expect_first_peak_at(group, "FMAP 2\n", position, occupancy);
    const Model model = read_model(instructions_in(group, known_atoms));
    // This is stricter than the 0.08 Å allowed above: a peak merely close to the site would be
    // left in place by fewer operations, and the product would fall below 1.
    EXPECT_NEAR(model.symmetry.site_symmetry_count(model.cell, peak.position, 1e-4) * occupancy, 1, 1e-6)
        << group;
  }
}

TEST(ReportMaps, EveryKindOfMapAndOfGridShowsTheMissingAtom) {
  const auto height = [](const std::string& cards) {
    return expect_first_peak_at("P21/c", cards, general_position).height;
  };
  // Away from the known atoms, where Fc gives little, 2Fo-Fc is Fo with the difference added.
  EXPECT_NEAR(height("FMAP 4\n"), height("FMAP 3\n") + height("FMAP 2\n"), 0.1);
  // From here on the cards vary the resolution, the number of peaks and the grid. The calls whose
  // height is dropped still check the position and occupancy of the first peak.
  EXPECT_GT(height("FMAP 6\n"), height("FMAP 5\n"));
  height("FMAP 6\nSHEL 1.2 0.1\n");
  height("FMAP 2\nPLAN -3\n");
  height("FMAP 2 -2 -9\nGRID 42 30 60 2 1 1\n");
}

// The order of the steps shows in 0.05: it is less than half a peak too, but is replaced by 20
// before that is tested. With -0.6 the map is made, since its size is above a half, but the whole
// part is 0 and no peak is written.
TEST(ReportMaps, PlanTakesItsFirstNumberAsRead) {
  struct Case {
    std::string plan;
    bool map;
    std::size_t peaks;
  };
  // Half a peak makes no map, the number of peaks is the whole part, and only a number below 0.1 means 20.
  const Case cases[] = {{"PLAN 0.3", false, 0},
                        {"PLAN -0.4", false, 0},
                        {"PLAN 2.7", true, 2},
                        {"PLAN 0.05", true, 20},
                        {"PLAN -0.6", true, 0}};
  const std::string reflections = reflections_with("P21/c", general_position, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    const RunResult run =
        run_job(instructions_in("P21/c", "FMAP 2\n" + c.plan + "\n" + known_atoms), reflections);
    EXPECT_EQ(run.listing.find("Electron density synthesis") != std::string::npos, c.map);
    std::size_t peaks = 0;
    for (const std::string& line : lines_of(run.results)) peaks += line.starts_with('Q') ? 1 : 0;
    EXPECT_EQ(peaks, c.peaks);
  }
}

// The data come from the known atoms alone, while the model adds half a carbon atom. Fo-Fc is
// therefore negative at C9, and the hole must be found less than 0.1 Å from it.
TEST(ReportMaps, AnAtomThatIsNotThereLeavesTheDeepestHole) {
  const std::string reflections = reflections_with("P21/c", general_position, 0);
  const RunResult run = run_job(
      instructions_in("P21/c", "FMAP -2\n" + known_atoms + "C9 1 .655 .496 .904 10.5 .02\n"), reflections);
  EXPECT_THAT(run.listing,
              HasSubstr("\n\n\n Electron density synthesis with coefficients Fo-Fc\n\n\n Highest peak "));
  EXPECT_THAT(run.console, ContainsRegex(" Deepest hole +-[2-9].{3}  at.{24}  \\[  0.0. A from C9 \\]\n"));
  EXPECT_EQ(numbers_after(run.results, "deepest hole")[0], numbers_after(run.console, "Deepest hole")[0]);
}

// The mean density is the number of electrons over the volume, here 248 in a cube of 1000 Å³. The
// known atoms have just 3 × 8 + 7 = 31 electrons, so the mean cannot come from them.
TEST(ReportMaps, TheMeanOfAnFoMapIsThatOfTheCellContents) {
  const RunResult run = run_job(instructions_in("P1", "FMAP 3 3 52\n" + known_atoms),
                                reflections_with("P1", general_position, 1));
  EXPECT_NEAR(numbers_after(run.listing, " Mean =")[0], 248 / 1000.0, 0.02);
  EXPECT_THAT(run.listing, Not(HasSubstr("set by program")));
}

TEST(ReportMaps, TheCifHasTheCompletenessAndTheResidualDensity) {
  // Everything up to 2θ = 30° is kept, and beyond that every other reflection.
  const std::string instructions = instructions_in("P21/c", "L.S. 1\nACTA 30\n" + known_atoms);
  const UnitCell cell = read_model(instructions).cell;
  const std::vector<std::string> all = lines_of(reflections_with("P21/c", general_position, 0.2));
  std::string kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto index = [&](std::size_t column) { return std::stoi(all[i].substr(column, 4)); };
    // The three indices stand in columns of four characters at the start of each line.
    if (i % 2 == 0 || cell.s_squared({index(0), index(4), index(8)}) < 0.14) kept += all[i] + '\n';
  }

  const ScratchJob job(instructions, kept);
  const RunResult run = job.run();
  const CifBlock cif(job.read("job.cif"));
  EXPECT_NEAR(cif.number("_diffrn_measured_fraction_theta_max"), 1.0 * lines_of(kept).size() / all.size(),
              0.005);
  EXPECT_EQ(cif.text("_diffrn_reflns_theta_full"), "15.00");
  EXPECT_EQ(cif.text("_diffrn_measured_fraction_theta_full"), "1.000");
  // Peak heights are printed with two decimals, so they may differ by 0.005 from the value in the
  // CIF.
  EXPECT_NEAR(cif.number("_refine_diff_density_max"), q_peak(run, 1).height, 0.006);
  EXPECT_NEAR(cif.number("_refine_diff_density_rms"), numbers_after(run.results, "1-sigma level")[0], 0.006);
}

// Compares Fc² of each reflection with a direct sum over the atoms. C5 is in the model but not in
// the data, which does no harm as measured intensities play no part in the comparison. Its six
// displacement parameters bring the anisotropic terms into the test.
TEST(ReportMaps, TheCalculatedIntensitiesOfList4EqualAPlainSum) {
  const std::string instructions =
      instructions_in("P41212", "LIST 4\n" + known_atoms + "C5 1 .7 .4 .2 11 .02 .03 .04 .005 -.004 .003\n");
  const ScratchJob job(instructions, reflections_with("P41212", general_position, 1));
  job.run();
  const CifBlock fcf(job.read("job.fcf"));
  const Model model = read_model(instructions);
  const std::vector<std::string>& intensities = fcf.column("_refln_F_squared_calc");
  ASSERT_GT(intensities.size(), 900);
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    const auto index = [&](char name) {
      return std::stoi(fcf.column(fmt::format("_refln_index_{}", name))[i]);
    };
    // `std::norm` gives the squared modulus, which is the intensity itself.
    const double expected = std::norm(structure_factor(model, {index('h'), index('k'), index('l')}));
    // The fixed part of the tolerance covers weak reflections, the relative part strong ones.
    // ASSERT stops at the first mismatch instead of reporting hundreds.
    ASSERT_NEAR(std::stod(intensities[i]), expected, 0.01 + 1e-4 * expected);
  }
}

// The texts must be identical, so neither the order of the 300 peaks nor a last digit may depend
// on how the work is divided.
TEST(ReportMaps, ThePeaksDoNotDependOnTheNumberOfThreads) {
  const ScratchJob job(
      instructions_in("P1", "FMAP -2 3 -60\nGRID 0 0 0 1 1 1\nPLAN 300\nRESI 1 A\n" + known_atoms),
      reflections_with("P1", general_position, 1));
  const std::string on_one_thread = job.run(1).results;
  EXPECT_THAT(on_one_thread, HasSubstr("\nQ300 "));
  EXPECT_EQ(job.run(5).results, on_one_thread);
}

TEST(ReportMaps, TheHydrogenAtomsOfAMeasuredCrystalAreAmongItsHighestPeaks) {
  // The files are opened without a further check below, which relies on this skip.
  if (const auto missing = missing_measured_files({"glyala.ins", "glyala.hkl"})) GTEST_SKIP() << *missing;
  const std::optional<std::string> instructions = measured_file("glyala.ins");
  std::string without_hydrogen;
  for (const std::string& line : lines_of(*instructions)) {
    // HKLF also starts with H but must stay, because it tells the program to read the reflections.
    if (!line.starts_with('H') || line.starts_with("HKLF")) without_hydrogen += line + '\n';
  }
  const RunResult run = run_job(without_hydrogen, *measured_file("glyala.hkl"));

  const Model model = read_model(*instructions);
  // The full model, with its hydrogen atoms, serves as the answer: each of them needs one of the
  // ten highest peaks within 0.3 Å.
  for (const AtomRecord& atom : model.atoms) {
    if (!model.is_hydrogen(atom)) continue;
    double nearest = 1e9;
    for (int number = 1; number <= 10; ++number) {
      nearest = std::min(nearest, shortest_distance(model, q_peak(run, number).position, atom.position()));
    }
    EXPECT_LT(nearest, 0.3) << atom.name.text();
  }
}

}  // namespace
}  // namespace korvan::testing
