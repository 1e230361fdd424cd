// Whole jobs, read as another program would read them.

#include <gmock/gmock.h>

#include <algorithm>
#include <regex>

#include "run/numbers.h"
#include "support/cif_reader.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

using Point = Eigen::Vector3d;

/// Places the atoms that the geometry loops name, from nothing but the CIF.
class CifCrystal {
 public:
  // Keeps a reference to the CIF, which must outlive this object. The cell is taken from the
  // printed values, so their rounding enters the results.
  explicit CifCrystal(const CifBlock& cif)
      : cif_(cif),
        cell_({{cif.number("_cell_length_a"), cif.number("_cell_length_b"), cif.number("_cell_length_c")},
               {cif.number("_cell_angle_alpha"), cif.number("_cell_angle_beta"),
                cif.number("_cell_angle_gamma")}}) {}

  /// The atom in this row of the loop whose names begin with `loop`.
  Point atom(const std::string& loop, const std::string& which, std::size_t row) const {
    const std::vector<std::string>& labels = cif_.column("_atom_site_label");
    // A label that is not in the atom list gives the end position, for which `at` below throws.
    const auto site = std::ranges::find(labels, cif_.column(loop + "_atom_site_label_" + which)[row]);
    const auto coordinate = [&](const char* name) {
      return cif_number(cif_.column(name).at(site - labels.begin())).value;
    };
    const Point x(coordinate("_atom_site_fract_x"), coordinate("_atom_site_fract_y"),
                  coordinate("_atom_site_fract_z"));
    const std::string code_name = loop + "_site_symmetry_" + which;
    // A loop without a symmetry column for this atom is treated as if it held ".", the atom as
    // listed. The matrix turns fractional into Cartesian coordinates.
    return cell_.ortho_matrix() * image(x, cif_.has(code_name) ? cif_.column(code_name)[row] : ".");
  }

 private:
  // Applies a CIF symmetry code such as 2_655: the second listed operation, then one cell along a.
  // Operations count from 1, and each digit after the underscore is a translation plus 5.
  Point image(const Point& x, const std::string& code) const {
    if (code == ".") return x;
    const std::string& operation = cif_.column("_symmetry_equiv_pos_as_xyz").at(std::stoul(code) - 1);
    // A match is a comma, a signed letter or a signed number with an optional denominator. Blanks
    // and plus signs match nothing and are passed over, which leaves the sign positive.
    const std::regex term(R"((,)|(-?)(?:([xyz])|(\d+)(?:/(\d+))?))");
    Point moved = Point::Zero();
    int axis = 0;
    for (std::sregex_iterator i(operation.begin(), operation.end(), term), end; i != end; ++i) {
      const std::smatch& parts = *i;
      const double sign = parts[2] == "-" ? -1 : 1;
      // A comma moves on to the next coordinate, so 'x-1/2, -y, z' adds x and -1/2 to the first
      // and -y to the second.
      if (parts[1].matched) ++axis;
      if (parts[3].matched) moved[axis] += sign * x[parts.str(3)[0] - 'x'];
      if (parts[4].matched)
        moved[axis] += sign * std::stod(parts[4]) / (parts[5].matched ? std::stod(parts[5]) : 1);
    }
    if (const std::size_t i = code.find('_'); i != std::string::npos) {
      moved += Point(code[i + 1] - '5', code[i + 2] - '5', code[i + 3] - '5');
    }
    return moved;
  }

  const CifBlock& cif_;
  UnitCell cell_;
};

double distance(const std::vector<Point>& atoms) { return (atoms[0] - atoms[1]).norm(); }

// The angle is at the second atom, so the order of the letters in the table of quantities matters.
double angle(const std::vector<Point>& atoms) {
  return degrees(std::acos((atoms[0] - atoms[1]).normalized().dot((atoms[2] - atoms[1]).normalized())));
}

double torsion(const std::vector<Point>& atoms) {
  const Point a = atoms[1] - atoms[0];
  const Point b = atoms[2] - atoms[1];
  const Point c = atoms[3] - atoms[2];
  // The triple product in the first argument carries the sign of the torsion, which an arc cosine
  // would lose. The factor |b| brings both arguments to the same scale.
  return degrees(std::atan2(b.norm() * a.dot(b.cross(c)), a.cross(b).dot(b.cross(c))));
}

/// A molecule about a centre of inversion in C2/c, with an oxygen atom on two sites.
constexpr std::string_view disordered_molecule = R"(TITL on a centre of inversion
CELL 0.71073 15 5.8 9 90 105 90
ZERR 4 0.002 0.001 0.001 0 0.01 0
LATT 7
SYMM -X, Y, 1/2-Z
SFAC C H N O
UNIT 16 8 8 8
L.S. 6
ACTA
BOND $H
CONF
EQIV $1 X, Y+1, Z
EQIV $2 1/2-X, 1/2-Y, -Z
HTAB N2 O5_$1
CONF N2 C1 C1_$2 C3_$2 O4_$2
FVAR 1 0.6
C1 1 0.2972 0.3017 0.0380 11 0.03
N2 3 0.2902 0.5517 0.0230 11 0.03
AFIX 3
H2 2 0.3119 0.6638 0.0978 11 -1.2
AFIX 0
C3 1 0.3764 0.2069 -0.0230 11 0.03
PART 1
O4 4 0.4607 0.3017 0.0690 21 0.04
PART 2
O5 4 0.3824 -0.0379 -0.0058 -21 0.04
PART 0
HKLF 4
)";

TEST(ModelReport, GeometryLoopsCanBeRecomputedFromTheCifAlone) {
  const ScratchJob job(disordered_molecule,
                       simulate_reflections(read_model(disordered_molecule), {.noise = 0.002}));
  ASSERT_EQ(job.run().status, 0);
  // A named object is needed here, because `crystal` refers to it.
  const CifBlock cif(job.read("job.cif"));
  const CifCrystal crystal(cif);

  const struct {
    std::string loop;
    std::string item;
    std::string atoms;
    double (*measure)(const std::vector<Point>&);
    double tolerance;  ///< for the rounding of the coordinates
    std::size_t row_count;
  } quantities[] = {
      {"_geom_bond", "_distance", "12", distance, 0.002, 6},
      {"_geom_angle", "", "123", angle, 0.1, 6},
      {"_geom_torsion", "", "1234", torsion, 0.15, 6},
      {"_geom_hbond", "_distance_DH", "DH", distance, 0.002, 1},
      {"_geom_hbond", "_distance_HA", "HA", distance, 0.002, 1},
      {"_geom_hbond", "_distance_DA", "DA", distance, 0.002, 1},
      {"_geom_hbond", "_angle_DHA", "DHA", angle, 0.1, 1},
  };
  for (const auto& [loop, item, atoms, measure, tolerance, row_count] : quantities) {
    const std::vector<std::string>& values = cif.column(loop + item);
    // Without the count, an empty column would pass, since the loop below would have nothing to
    // compare.
    EXPECT_EQ(values.size(), row_count) << loop;
    for (std::size_t row = 0; row < values.size(); ++row) {
      std::vector<Point> points;
      // Each character is the ending of a label column: "DHA" reads the donor, the hydrogen and
      // the acceptor, in that order.
      for (const char which : atoms) points.push_back(crystal.atom(loop, {which}, row));
      const CifNumber printed = cif_number(values[row]);
      // Torsions of 179.95 and -179.95 differ by 0.1 degrees, not 359.9, hence the remainder. It
      // leaves the small differences of distances as they are. Half a unit of the last printed
      // place is allowed for the rounding of the value itself.
      EXPECT_NEAR(std::remainder(measure(points) - printed.value, 360), 0, tolerance + printed.last_place / 2)
          << loop << item << " row " << row;
    }
  }
  // The groups are the PART numbers of the two oxygen sites, and atoms in PART 0 show a dot.
  EXPECT_THAT(cif.column("_atom_site_disorder_group"), ::testing::ElementsAre(".", ".", ".", ".", "1", "2"));
}

class MeasuredCrystal : public ::testing::Test {
 protected:
  // Runs the refinement anew for each test, in a directory of its own fixture object. If a
  // measured file is not at hand the test is skipped, and if the run fails the test body does not
  // start.
  void SetUp() override {
    const auto missing = missing_measured_files({"glyala.ins", "glyala.hkl", "glyala.expected"});
    if (missing) GTEST_SKIP() << *missing;
    instructions = *measured_file("glyala.ins");
    job.write("job.ins", instructions);
    job.write("job.hkl", *measured_file("glyala.hkl"));
    run = job.run();
    ASSERT_EQ(run.status, 0);
  }

  std::string instructions;
  ScratchJob job;
  RunResult run;
};

void expect_printed(const std::string& text, double value, double esd) {
  const CifNumber printed = cif_number(text);
  EXPECT_NEAR(printed.value, value, 0.1 * esd + printed.last_place / 2) << text;
  // A value printed without an uncertainty counts as having zero, so it passes only if the
  // expected one is within the tolerance of zero.
  EXPECT_NEAR(printed.esd.value_or(0), esd, 0.02 * esd + printed.last_place / 2) << text;
}

TEST_F(MeasuredCrystal, CifHoldsTheKnownMinimum) {
  const CifBlock cif(job.read("job.cif"));
  const std::string expected = *measured_file("glyala.expected");
  // Compares one atom loop with the expected values, found by label and not by position. `first`
  // is where its items start in the numbers of an atom: x, y and z come first, the six U values
  // from 3 on. The row count is returned so that the caller can rule out missing atoms.
  const auto expect_atoms = [&](const std::string& loop, std::size_t first,
                                const std::vector<std::string>& items) {
    const std::vector<std::string>& labels = cif.column(loop + "label");
    for (std::size_t row = 0; row < labels.size(); ++row) {
      // The blank after the label keeps C1 from matching the start of a longer label such as C10.
      const std::vector<double> values = numbers_after(expected, "atom " + labels[row] + ' ');
      const std::vector<double> esds = numbers_after(expected, "esd " + labels[row] + ' ');
      for (std::size_t i = 0; i < items.size(); ++i) {
        expect_printed(cif.column(loop + items[i])[row], values[first + i], esds[first + i]);
      }
    }
    return labels.size();
  };
  EXPECT_EQ(expect_atoms("_atom_site_", 0, {"fract_x", "fract_y", "fract_z"}), 20U);
  EXPECT_EQ(expect_atoms("_atom_site_aniso_", 3, {"U_11", "U_22", "U_33", "U_23", "U_13", "U_12"}), 10U);

  const std::vector<std::string>& distances = cif.column("_geom_bond_distance");
  ASSERT_EQ(distances.size(), 19U);
  for (std::size_t row = 0; row < distances.size(); ++row) {
    const std::vector<double> bond =
        numbers_after(expected, fmt::format("bond {} {} ", cif.column("_geom_bond_atom_site_label_1")[row],
                                            cif.column("_geom_bond_atom_site_label_2")[row]));
    expect_printed(distances[row], bond[0], bond[1]);
  }

  // The line break in the first key keeps it from matching inside "strong_reflections". The one
  // put before the text below lets it match on the very first line too. Counts must agree exactly.
  for (const auto& [item, key, tolerance] : {std::tuple("_refine_ls_number_reflns", "\nreflections", 0.0),
                                             {"_reflns_number_gt", "strong_reflections", 0},
                                             {"_refine_ls_number_parameters", "parameters", 0},
                                             {"_refine_ls_R_factor_gt", "r1_strong", 1e-4},
                                             {"_refine_ls_R_factor_all", "r1_all", 1e-4},
                                             {"_refine_ls_wR_factor_ref", "wr2", 1e-4},
                                             {"_refine_ls_goodness_of_fit_ref", "goof", 2e-3}}) {
    EXPECT_NEAR(cif.number(item), numbers_after('\n' + expected, key).at(0), tolerance) << item;
  }
}

TEST_F(MeasuredCrystal, EveryNitrogenHydrogenBondsToANeighbouringMolecule) {
  for (const std::string donor : {"N1-H1A", "N1-H1B", "N1-H1C", "N5-H5"}) {
    EXPECT_THAT(run.listing, ::testing::ContainsRegex("\n " + donor + " [ .0-9]+O[0-9]+ \\["));
  }
}

TEST_F(MeasuredCrystal, RecommendedWeightsBringTheGoodnessOfFitNearerToOne) {
  // Reads the file again at each call, so the same lambda gives the value of the first run and
  // later that of the second.
  const auto goof = [&] { return CifBlock(job.read("job.cif")).number("_refine_ls_goodness_of_fit_ref"); };
  // The start must be well away from 1, or the test would show no improvement.
  ASSERT_GT(goof(), 1.4);
  // `run` still holds the results of the first refinement, and the second run below does not
  // replace it.
  const std::vector<double> weights = numbers_after(run.results, "\nWGHT");
  // The original instructions are changed and written again, while the reflections stay in place.
  // The second run thus starts from the same model with other weights.
  job.write("job.ins", replaced(instructions, "WGHT 0.04", fmt::format("WGHT {}", fmt::join(weights, " "))));
  ASSERT_EQ(job.run().status, 0);
  EXPECT_NEAR(goof(), 1, 0.15);
}

}  // namespace
}  // namespace korvan::testing
