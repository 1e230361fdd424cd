/*
 * Builds a small model with one amino acid and one water molecule, a density map whose value
 * reveals which grid point was read, and hand-made peaks and violations. The expected tables then
 * show how atoms are divided into main chain, side chain and the rest, and how each column is
 * averaged.
 */
#include "results/maps/residue_reliability.h"

#include <gmock/gmock.h>

#include "input/connectivity/residue_table.h"
#include "support/simulation.h"
#include "support/space_groups.h"

namespace korvan::testing {
namespace {

TEST(ResidueReliability, TabulatesTheMapAndTheDisplacementsByPartOfResidue) {
  Model model = read_model(instructions_in("P1",
                                           "RESI 12 ALA\n"
                                           "N 3 .105 .215 .2 11 .02\n"
                                           "CA 1 1.305 .415 -.7 10.5 .02 .05 .08 0 0 0\n"
                                           "HA 2 .3 .5 .3\n"
                                           "CB 1 .5 .5 .1 11 .04\n"
                                           "RESI 101 HOH\n"
                                           "O 4 .5 .5 .8 11 .3\n"));
  // Fills in the residues of the model, by which the tables below are arranged.
  build_residue_table(model);

  // The map covers z from 0 to 0.45, and its value at a grid point is x + 10y + 100z.
  DensityMap map = {given_grid({2, 3, 10}, {0, 0, 0, 5, 2, 2})};
  // The values must come with columns running fastest, then rows, then sections, as the division
  // and remainders give them.
  for (int point = 0; point < 10 * 53 * 53; ++point) {
    const Fractional x = map.grid.position(point / (53 * 53), point / 53 % 53, point % 53);
    map.values.push_back(static_cast<float>(x.dot(Eigen::Vector3d(1, 10, 100))));
  }

  const Outcome outcome = {.residue_violations = {{0.011, 0.2}, {}, {}}};
  TextFile listing;
  // The peaks are given one per atom in model order, hydrogen included: 0.7 belongs to CA and 0.1
  // to CB.
  list_residue_reliability(listing, {model, {}, {}, {}, outcome}, densities_at_residue_atoms(model, map),
                           std::vector{0.3, 0.7, 0.0, 0.1, 0.0});

  const auto table = [](std::string_view group, std::string_view line) {
    return fmt::format(
        "\n\n Residue reliability criteria ({})\n\n"
        " Residue    Mean(DD) Min(DD) Max(Peak)  Mean(U)   Max(U) Mean(Anis) Min(Anis) Max(SIMU)  Max(BUMP)  "
        "Sum(occ)  N(ats)\n\n{}\n",
        group, line);
  };
  // CA is moved into the cell, to z = 0.3. The map is read at the grid point below each atom:
  // 22.10 for N and 34.30 for CA, with the plain mean 28.20. U is weighted by occupancy instead:
  // (0.02 + 0.5·0.05)/1.5 = 0.030. HA is not counted. The water lies outside the map, at z = 0.8,
  // and shows 0.00 and 999.00.
  EXPECT_EQ(
      listing.text(),
      table("main-chain",
            " Ala_12      28.20    22.10     0.70     0.030     0.050     0.750     0.250     0.011     0.200"
            "     1.500      2.") +
          table("side-chain",
                " Ala_12      15.50    15.50     0.10     0.040     0.040     1.000     1.000     0.000"
                "     0.000     1.000      1.") +
          table("solvent and other residues",
                " Hoh_101      0.00   999.00     0.00     0.300     0.300     1.000     1.000     0.000"
                "     0.000     1.000      1."));
}

}  // namespace
}  // namespace korvan::testing
