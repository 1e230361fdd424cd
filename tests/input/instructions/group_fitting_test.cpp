/*
 * Checks how AFIX groups are fitted to the atoms given for them, how missing atoms are placed, and
 * which codes the atoms carry afterwards. For the shapes, an ideal figure is built in Cartesian
 * coordinates, turned, shifted and written out as atom lines with some positions withheld; the
 * reader must restore them. The other tests check the listed deviations and the AFIX code per
 * atom.
 */
#include <gmock/gmock.h>

#include "run/numbers.h"
#include "support/read_job.h"

namespace korvan::testing {
namespace {

using ::testing::HasSubstr;

// The CELL card in expect_completed repeats these numbers and must change with them.
const CellParameters oblique{{9, 11, 13}, {80, 105, 95}};

/// Corners of a polygon with its centre at (x, 0), from `start` degrees on.
std::vector<Cartesian> corners(int count, double radius, double start, double step, double x = 0) {
  std::vector<Cartesian> points;
  for (int i = 0; i < count; ++i) {
    const double angle = radians(start + i * step);
    points.emplace_back(x + radius * std::cos(angle), radius * std::sin(angle), 0);
  }
  return points;
}

// Appends the second list to the first; the order matters, since a point's index pairs it with the
// atom of the model.
std::vector<Cartesian> operator+(std::vector<Cartesian> first, const std::vector<Cartesian>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// Gives the reader only the first, second and fourth atom of `shape` after `turn`, and expects to get all.
void expect_completed(const std::string& cards, const std::vector<Cartesian>& shape,
                      const Eigen::AngleAxisd& turn) {
  const UnitCell cell(oblique);
  std::string text = "CELL 1 9 11 13 80 105 95\nZERR 2\nSFAC C\nUNIT 1\n" + cards + '\n';
  std::vector<Fractional> truth;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    truth.push_back(cell.fractionalize(turn * shape[i] + Cartesian(3, 4, 5)));
    // Three atoms that are not in line fix the place and the orientation of the whole group.
    const Fractional given = i < 2 || i == 3 ? truth[i] : Fractional();
    text += fmt::format("C{} 1 {:.7f}\n", i, fmt::join(given, " "));
  }
  const ReadJob read(text);
  for (std::size_t i = 0; i < shape.size(); ++i) {
    EXPECT_LT(cell.distance(read.model.atoms[i].position(), truth[i]), 1e-3) << cards << ", atom " << i;
  }
}

TEST(GroupFitting, CompletesEveryShapeInAnyOrientation) {
  // Distance from the centre of a hexagon to the middle of a side, so that rings centred at
  // -apothem and apothem share the side at x = 0.
  const double apothem = 1.39 * std::sqrt(0.75);
  // A hexagon's radius equals its side; a pentagon's is side / (2 sin 36°), so 1.35 gives 1.1484.
  // The fused ring takes only four corners from its second hexagon, as two are shared. On the FRAG
  // card the first axis is 2, which turns x = .75 into 1.5 Å.
  const std::pair<std::string, std::vector<Cartesian>> shapes[] = {
      {"AFIX 66", corners(6, 1.39, -60, -60)},
      {"AFIX 79 1.45", corners(6, 1.45, -60, -60)},
      {"AFIX 56 1.35", corners(5, 1.1484, -72, -72)},
      {"AFIX 106", corners(5, 1.2079, 0, 72) + corners(5, 2.7174, 0, 72)},
      {"AFIX 116", corners(6, 1.39, 90, 60, -apothem) + corners(4, 1.39, 90, -60, apothem)},
      {"FRAG 18 2 1 1\nA 1 0 0 0\nB 1 .75 0 0\nC 1 0 0 1.4\nD 1 0 1.3 0\nFEND\nAFIX 186",
       {{0, 0, 0}, {1.5, 0, 0}, {0, 0, 1.4}, {0, 1.3, 0}}},
  };
  // A ring that lies in the plane of a and b and runs the other way is half a turn from its model.
  const Eigen::AngleAxisd turns[] = {
      {0.0, Eigen::Vector3d::UnitX()}, {2.0, Eigen::Vector3d(0.6, 0, 0.8)}, {pi, Eigen::Vector3d::UnitX()}};
  for (const auto& [cards, shape] : shapes) {
    for (const Eigen::AngleAxisd& turn : turns) expect_completed(cards, shape, turn);
  }
}

TEST(GroupFitting, ListsTheDeviations) {
  // In the 10 Å cell C1 and C2 lie 1.6 Å from the centre but 1 Å in the model, so each deviates by
  // 0.6; C3 and C4 fit exactly. The rms is sqrt((0.36 + 0.36) / 4) = 0.424. C5 at 0 0 0 is placed
  // from the model, so it has no deviation and stays out of the mean.
  const ReadJob read(
      after_unit("MORE 3\nFRAG\nA 1 1 0 0\nB 1 -1 0 0\nC 1 0 1 0\nD 1 0 -1 0\nE 1 0 0 1\nFEND\nAFIX 176\n"
                 "C1 1 .66 .5 .5\nC2 1 .34 .5 .5\nC3 1 .5 .6 .5\nC4 1 .5 .4 .5\nC5 1 0 0 0"));
  EXPECT_THAT(read.job.listing.text(),
              HasSubstr("\n\n\n\n Crystal coordinates after fitting group starting C1  \n\n"
                        " Atom      x         y         z     Deviation\n\n\n"
                        " ** Atom C1   deviates by   0.600 Angstroms on fitting group starting C1  \n\n"
                        " C1     0.60000   0.50000   0.50000    0.600\n"));
  EXPECT_THAT(read.job.listing.text(), HasSubstr(" C4     0.50000   0.40000   0.50000    0.000\n"
                                                 " C5     0.50000   0.50000   0.60000\n\n"
                                                 " Rms deviation =   0.424 Angstroms\n"));
}

TEST(GroupFitting, OnlyRigidRingsKeepTheirGeometryCode) {
  const std::string ring = atom_lines("C1 C2 C3 C4 C5 C6 O7");
  const std::string nested = atom_lines("C1 C2") + "AFIX 43\n" + atom_lines("H2");
  const std::string fragment = "FRAG\nA 1 0 0 0\nB 1 1 0 0\nC 1 0 1 0\nFEND\n";
  // A ring under AFIX 66 gives its first atom 66 and the next five 65; the seventh falls back to
  // 5. Hydrogen atoms in between keep 43 and do not count towards the six. Codes such as 69 and
  // 176 leave only their last digit after the fit.
  const std::pair<std::string, const char*> cases[] = {
      {"AFIX 66\n" + ring, "66 65 65 65 65 65 5"},
      {"HFIX 43 C2\nAFIX 66\n" + ring, "66 65 43 65 65 65 65 5"},
      {"AFIX 66\n" + nested + "AFIX 65\n" + atom_lines("C3 C4 C5 C6 O7"), "66 65 43 65 65 65 65 5"},
      {"AFIX 69\n" + ring, "9 5 5 5 5 5 5"},
      {"AFIX 60\n" + ring, "0 0 0 0 0 0 0"},
      {fragment + "AFIX 176\n" + nested + "AFIX 175\n" + atom_lines("C3 O4"), "6 5 43 5 5"},
  };
  for (const auto& [cards, codes] : cases) EXPECT_EQ(ReadJob(after_unit(cards)).afix_codes(), codes) << cards;
}

}  // namespace
}  // namespace korvan::testing
