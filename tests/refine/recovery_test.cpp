// Simulated crystals, refined from a shaken start, give back their truth within the esds.

#include <gmock/gmock.h>

#include <map>
#include <random>

#include "model/labels.h"
#include "refine/parameters/atom_selection.h"
#include "refine/reports/results_file.h"
#include "run/columns.h"
#include "run/numbers.h"
#include "support/read_job.h"
#include "support/scratch_job.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

// Gives 31 parameters in a general position: nine for each of the three anisotropic atoms and four
// for N3, whose U is isotropic. The occupancies, coded 11, are fixed. With the overall scale that
// makes the 32 that the tests below count on, or 33 with one more parameter.
constexpr std::string_view molecule = R"(C1 1 0.120 0.210 0.110 11 0.021 0.024 0.030 0.004 -0.003 0.006
C2 1 0.230 0.260 0.210 11 0.022 0.035 0.027 -0.005 0.002 0.009
N3 3 0.330 0.170 0.260 11 0.031
O4 4 0.200 0.370 0.300 11 0.038 0.029 0.021 -0.008 0.005 0.011
)";

/// The same cards with the atoms moved by some 0.03 Å and their displacements changed by up to a tenth.
std::string shaken(const std::string& instructions) {
  ReadJob read(instructions);
  // The fixed seed gives the same start on every run.
  std::mt19937 random(3);
  std::uniform_real_distribution uniform(-1.0, 1.0);
  for (AtomRecord& atom : read.model.atoms) {
    for (std::size_t q = 0; q < atom.quantity_count(); ++q) {
      auto* refined = std::get_if<Refined>(&atom.codes[q]);
      // Only values that an atom refines for itself are moved. Fixed ones stay as given, and so do
      // free variables, which are not among the atom codes.
      if (refined == nullptr) continue;
      // Dividing by the cell edge turns Å into a fraction: on an edge of 10 Å a coordinate moves
      // by at most 0.003.
      refined->value +=
          uniform(random) * (q <= quantity::z ? 0.03 / read.model.cell.edges()[q] : 0.1 * refined->value);
    }
  }
  return results_file_text(read.card_copy_stream, read.model, read.settings.weights,
                           select_atoms(read.model, {}, 0, 1));
}

struct Estimate {
  double value = 0;
  double esd = 0;
};

// A test first calls take_truth, then refine with simulated data, then the expect functions, which
// read the estimates that refine leaves behind. The estimates are never cleared, so a second
// refine in one test would mix its labels with those of the first.
class Recovery : public ::testing::Test {
 protected:
  // The same text serves as the truth and, once shaken, as the start. WGHT 0 leaves the weights to
  // the sigmas alone, which the check of GooF against 1 in refine relies on.
  void take_truth(std::string_view group, std::string_view atoms) {
    true_text = instructions_in(group, fmt::format("L.S. 12\nMORE -1\nWGHT 0\n{}", atoms));
    truth = read_model(true_text);
  }

  double intensity(const Miller& hkl) const { return std::norm(structure_factor(truth, hkl)); }
  std::string simulated(const std::function<double(const Miller&)>& law = nullptr) const {
    return simulate_reflections(truth, {.resolution = 1.0, .scale = scale, .intensity = law});
  }

  /// Refines with `cards` added, and reads the parameters from the matrix file.
  void refine(const std::string& reflections, const std::string& cards = "",
              std::string_view hklf = "HKLF 4") {
    // The extra cards go in ahead of FVAR and the HKLF card is exchanged after shaking, so they
    // take no part in the simulated truth.
    const ScratchJob job(replaced(replaced(shaken(true_text), "FVAR", cards + "\nFVAR"), "HKLF 4", hklf),
                         reflections);
    run = job.run();
    ASSERT_EQ(run.status, 0) << run.console;
    for (const std::string& line : lines_of(job.read("job.mat"))) {
      // Keeps only the parameter lines of the matrix file, known by a decimal point in column 12
      // and blanks in columns 40 to 42, counted from 0. The label follows from column 43.
      if (line.size() < 47 || line[12] != '.' || line.substr(40, 3) != "   ") continue;
      estimates[without_blanks(line.substr(43))] = {std::stod(line.substr(6)), std::stod(line.substr(18))};
    }
    EXPECT_NEAR(numbers_after(run.listing, "GooF = S =").front(), 1, 0.12);
  }

  void expect_parameter(const std::string& label, double true_value) {
    // A label that was not refined makes at() throw, which fails the test.
    const Estimate estimate = estimates.at(label);
    EXPECT_NEAR(estimate.value, true_value, 4 * estimate.esd + 1e-5) << label;
    // Without this bound a badly determined parameter would pass the check above through its large
    // esd.
    EXPECT_LT(estimate.esd, 0.03) << label;
  }

  void expect_truth(std::size_t parameter_count, std::size_t first_quantity = quantity::x) {
    constexpr std::array names = {"x", "y", "z", "sof", "U11", "U22", "U33", "U23", "U13", "U12"};
    // Labels missing from the estimates are skipped below, since symmetry or constraints may have
    // removed them, so this exact count is what shows a parameter lost or added.
    ASSERT_EQ(estimates.size(), parameter_count);
    expect_parameter("OSF", scale);
    for (const AtomRecord& atom : truth.atoms) {
      for (std::size_t q = first_quantity; q < quantity::count; ++q) {
        const std::string label = names[q] + atom_label(truth, &atom - truth.atoms.data());
        if (estimates.contains(label)) expect_parameter(label, atom.current_values[q]);
      }
    }
  }

  // Applies to F, so the simulated Fo² carry its square, 0.49.
  static constexpr double scale = 0.7;
  std::string true_text;
  Model truth;
  RunResult run;
  std::map<std::string, Estimate> estimates;
};

// O1 keeps two displacements, N2 adds z to two of them, C3 and C4 have one coordinate and four
// displacements each, and C5 is general with four. The overall scale makes 20.
TEST_F(Recovery, SpecialPositionsInATrigonalGroup) {
  take_truth("P321", R"(O1 4 0 0 0 10.166667 0.02 0.02 0.03 0 0 0.01
N2 3 0.333333 0.666667 0.21 10.333333 0.03 0.03 0.02 0 0 0.015
C3 1 0.25 0 0.5 10.5 0.024 0.03 0.02 0.008 0.004 0.015
C4 1 0.41 0.41 0 10.5 0.025 0.025 0.03 -0.005 0.005 0.008
C5 1 0.46 0.17 0.27 11 0.03
)");
  refine(simulated());
  expect_truth(1 + 2 + 3 + 5 + 5 + 4);
}

// N2 lies on a threefold axis at x, x + 1/2, 1 - x, here 0.11, 0.61, 0.89, which leaves it one
// coordinate and two displacements.
TEST_F(Recovery, SpecialPositionsInACubicGroup) {
  take_truth("Ia-3", R"(O1 4 0.25 0.25 0.25 10.166667 0.02 0.02 0.02 0.004 0.004 0.004
N2 3 0.11 0.61 0.89 10.333333 0.03 0.03 0.03 -0.005 -0.005 0.005
C3 1 0.31 0 0.25 10.5 0.024 0.03 0.02 0.006 0 0
C4 1 0.39 0.16 0.07 11 0.03
)");
  refine(simulated());
  expect_truth(1 + 2 + 3 + 5 + 4);
}

// Nothing in C2 fixes the origin along y, so the molecule may slide as a whole. The check against
// the truth therefore begins at z, and the y values of C2 and O4 are compared after allowing for
// the drift of C1.
TEST_F(Recovery, APolarGroupKeepsItsOrigin) {
  take_truth("C2", molecule);
  refine(simulated());
  expect_truth(32, quantity::z);
  EXPECT_THAT(run.listing, HasSubstr("for      1 restraints"));
  const double drift = estimates.at("yC1").value - 0.21;
  EXPECT_LT(std::abs(drift), 0.005);
  expect_parameter("yC2", 0.26 + drift);
  expect_parameter("yO4", 0.37 + drift);
}

TEST_F(Recovery, ARigidRingWithRidingHydrogen) {
  take_truth("P21/c",
             "AFIX 66\nC1 1 0.1 0.2 0.1\nC2 1 0.28 0.16 0.16\nC3 1 0.4 0.26 0.24\nC4 1 0 0 0\nC5 1 0 0 0\nC6 "
             "1 0 0 0\n"
             "AFIX 0\nO7 4 0.7 0.6 0.4\n");
  refine(simulated());
  // The scale, six parameters for the rigid ring as a body, one U for each of its atoms, and four
  // for O7.
  expect_truth(1 + 6 + 6 + 4);
  const Model refined = read_model(run.results);
  for (AtomIndex i = 0; i < 6; ++i)
    EXPECT_LT(truth.cell.distance(refined.position(i), truth.position(i)), 0.002);
}

TEST_F(Recovery, AnOccupancySharedBetweenTwoSitesAndTwoElements) {
  take_truth(
      "P-1",
      fmt::format(
          "EXYZ O7 C7\nEADP O7 C7\nFVAR 1 0.65 0.3\n{}O5 4 0.6 0.7 0.6 21 0.03\nO6 4 0.7 0.6 0.65 -21 0.03\n"
          "O7 4 0.8 0.3 0.7 31 0.03\nC7 1 0.8 0.3 0.7 -31 0.03\n",
          molecule));
  // Shaking leaves free variables alone, so they are given a wrong start here. The truth has
  // already been read and keeps 0.65 and 0.3.
  true_text = replaced(true_text, "0.65 0.3", "0.5 0.5");
  refine(simulated());
  expect_truth(3 + 31 + 12);
  expect_parameter("FVAR2", 0.65);
  expect_parameter("FVAR3", 0.3);
}

TEST_F(Recovery, AMerohedralTwin) {
  take_truth("I41/a", molecule);
  // The second component has h and k exchanged and l negated, as the matrix on the TWIN card says.
  refine(simulated([&](const Miller& m) {
           return 0.7 * intensity(m) + 0.3 * intensity({m.k, m.h, -m.l});
         }),
         "TWIN 0 1 0 1 0 0 0 0 -1\nBASF 0.4");
  expect_truth(33);
  expect_parameter("BASF1", 0.3);
}

TEST_F(Recovery, ARacemicTwinAndItsFlackEstimate) {
  take_truth("P212121", molecule);
  true_text = replaced(true_text, "UNIT", "DISP O 0.2 1.5\nUNIT");
  // Read again because take_truth read the text before DISP was added. The imaginary part of the
  // dispersion is what makes hkl and -h-k-l differ.
  truth = read_model(true_text);
  const auto with_fraction = [&](double x) {
    return simulated([&](const Miller& m) { return (1 - x) * intensity(m) + x * intensity(-m); });
  };
  refine(with_fraction(0.35), "TWIN\nBASF 0.1");
  expect_truth(33);
  expect_parameter("BASF1", 0.35);
  EXPECT_THAT(run.listing, ::testing::Not(HasSubstr("Flack")));

  const std::pair<double, std::string> cases[] = {
      {0, ""}, {0.35, "Possible racemic twin"}, {1, "probably wrong - invert"}};
  for (const auto& [x, advice] : cases) {
    // No cycles are run and the start is not shaken, so the estimate rests on the true
    // coordinates.
    const RunResult estimate = run_job(replaced(true_text, "L.S. 12", "L.S. 0"), with_fraction(x));
    EXPECT_NEAR(numbers_after(estimate.listing, "Flack x parameter =").front(), x, 0.02);
    // With no advice expected, the phrase must be absent; it lacks its first letter so as to match
    // in either case.
    EXPECT_EQ(estimate.console.find(advice.empty() ? "bsolute structure" : advice) == std::string::npos,
              advice.empty());
  }
}

TEST_F(Recovery, ATwinWithSomeOverlapsFromHklf5) {
  take_truth("P21/c", molecule);
  std::string reflections;
  std::mt19937 random(5);
  for (const std::string& line : lines_of(simulated())) {
    const Miller m = {std::stoi(line.substr(0, 4)), std::stoi(line.substr(4, 4)),
                      std::stoi(line.substr(8, 4))};
    // Indices are whole only for even h: 2 1 3 overlaps with 2 -1 -4, while a reflection with odd
    // h stands alone.
    const Miller other = {m.h, -m.k, -m.l - m.h / 2};
    const bool overlapped = m.h % 2 == 0 && !truth.symmetry.absent_by_symmetry(other);
    const double fo2 = squared(scale) * (0.8 * intensity(m) + (overlapped ? 0.2 * intensity(other) : 0));
    const double sigma = 0.01 * fo2 + 0.05;
    const double measured = fo2 + sigma * normal_deviate(random);
    // The overlapping member comes first, its negative batch number saying that the group goes on;
    // the line with batch 1 ends it.
    reflections += (overlapped ? reflection_line(other, measured, sigma, -2) : "") +
                   reflection_line(m, measured, sigma, 1);
  }
  refine(reflections, "BASF 0.4", "HKLF 5");
  expect_truth(33);
  expect_parameter("BASF1", 0.2);
}

TEST_F(Recovery, TheScaleOfASecondBatch) {
  take_truth("P21/c", molecule);
  std::string reflections = simulated();
  // Twice the scale on F is four times on F², hence the 4 expected of BASF1.
  for (const std::string& line :
       lines_of(simulate_reflections(truth, {.resolution = 1.2, .scale = 2 * scale, .seed = 2}))) {
    reflections += line + "   2\n";
  }
  refine(reflections, "BASF 3");
  expect_truth(33);
  expect_parameter("BASF1", 4);
}

TEST_F(Recovery, Extinction) {
  take_truth("P21/c", molecule);
  refine(simulated([&](const Miller& m) {
           const double theta = std::asin(truth.wavelength * std::sqrt(truth.cell.s_squared(m)));
           return intensity(m) / std::sqrt(1 + 0.001 * 0.2 * intensity(m) * std::pow(truth.wavelength, 3) /
                                                   std::sin(2 * theta));
         }),
         "EXTI");
  expect_truth(33);
  expect_parameter("EXTI", 0.2);
}

TEST_F(Recovery, DiffuseSolvent) {
  take_truth("Fdd2", molecule);
  refine(simulated([&](const Miller& m) {
           return intensity(m) *
                  squared(1 - 0.6 * std::exp(-eight_pi_squared * 0.8 * truth.cell.s_squared(m)));
         }),
         "SWAT 0.5 1");
  // Fdd2 leaves the origin free along z, so only the solvent parameters are compared.
  expect_parameter("SWAT1", 0.6);
  expect_parameter("SWAT2", 0.8);
}

TEST_F(Recovery, AnisotropicScalingByHope) {
  take_truth("P212121",
             "C1 1 0.12 0.21 0.11 11 10.02\nN2 3 0.33 0.17 0.26 11 10.03\nO3 4 0.2 0.37 0.3 11 10.025\n");
  refine(simulated([&](const Miller& m) {
           const Eigen::Vector3d squares =
               m.as_vector().cwiseProduct(truth.cell.reciprocal_edges()).cwiseAbs2();
           // The three squares add up to 4s², so coefficients of 0.25 would change nothing. The
           // 0.3 raises intensities along a by a factor of 1.2, and the 0.2 lowers them along c to
           // 0.8.
           return intensity(m) * squares.dot(Eigen::Vector3d(0.3, 0.25, 0.2)) / truth.cell.s_squared(m);
         }),
         "HOPE");
  expect_truth(1 + 12 + 9);
  expect_parameter("BASF1", 0.3);
  expect_parameter("BASF3", 0.2);
}

TEST_F(Recovery, DispersionFromALaueTable) {
  take_truth("P212121", molecule);
  std::string reflections;
  for (const double wavelength : {0.7, 1.1}) {
    Model at_wavelength = truth;
    // Linear in the wavelength, so that interpolation in the two-line table below meets it
    // exactly: at 0.7 both give -0.4 and 0.6.
    at_wavelength.scattering_types[3].dispersion = {-2 * (wavelength - 0.5), 3 * (wavelength - 0.5)};
    for (const std::string& line :
         lines_of(simulate_reflections(at_wavelength, {.resolution = 1.0, .scale = scale}))) {
      reflections += line + "   1" + F<8, 4>(wavelength) + '\n';
    }
  }
  refine(reflections, "",
         "LAUE $O\nthe table\n  0.500   0.000   0.000\n  1.500  -2.000   3.000\n  0.000\nHKLF 2");
  expect_truth(32);
}

}  // namespace
}  // namespace korvan::testing
