/*
 * Takes a job on from ConnectedModel until its parameters have numbers, so that a test can move
 * one of them and look at the model that results. The constraints are set up once, in the
 * constructor, while renumber() may run again whenever the model has changed. The two functions at
 * the end write jobs into which a test can put cards of its own, ahead of the atoms.
 */
#include "support/first_cycle.h"

#include <vector>

#include "refine/parameters/atom_selection.h"
#include "refine/parameters/current_values.h"
#include "refine/parameters/shifts.h"
#include "refine/setup/constraints.h"

namespace korvan::testing {

FirstCycle::FirstCycle(const std::string& instructions) : ConnectedModel(instructions) {
  set_up_constraints(job.listing, model);
  renumber();
}

void FirstCycle::renumber(Twinning twinning) {
  // This replaces the whole list, so that parameter numbers from before the call no longer hold.
  // Its atoms are then decoded and numbered.
  parameters = select_atoms(model, restraints, settings.bloc_period, 1);
  decode_atoms(model, parameters.atoms);
  number_parameters(parameters, model, twinning);
}

Model FirstCycle::shifted(ParameterNumber parameter, double shift) const {
  // All other shifts stay zero. The parameter must be below parameters.size(), as nothing checks
  // it.
  std::vector<double> shifts(parameters.size());
  shifts[parameter] = shift;
  // The shift goes into a copy, so that calls do not add up and can be compared with the same
  // model.
  Model moved = model;
  apply_shifts(moved, parameters, shifts, settings.max_sof);
  return moved;
}

// C3 and N11 share one site, with equal coordinates and displacements and half occupancy each. The
// x of O10, 20.9, means 0.9 times free variable 2, which is 0.9 · 0.55 = 0.495. A line break
// follows the cards, so they need none at their end.
std::string with_all_constraints(const std::string& cards) {
  return R"(TITL constraints
CELL 0.71073 9 10 11 80 100 105
ZERR 2 0 0 0 0 0 0
SFAC C H N O
UNIT 14 10 4 4
EQIV $1 1-x, 1-y, -z
EXYZ C3 N11
EADP C3 N11
)" + cards +
         R"(
FVAR 1 0.55 1.4
C1 1 0.200 0.200 0.100 11 0.031 0.024 0.040 0.004 -0.003 0.006
C2 1 0.360 0.230 0.170 11 0.022 0.035 0.027 -0.005 0.002 0.009
AFIX 3
H2 2 0.370 0.140 0.225 11 -1.2
AFIX 0
C3 1 0.490 0.290 0.090 10.5 0.043 0.028 0.033 0.007 0.008 -0.002
N11 3 0.490 0.290 0.090 10.5 0.043 0.028 0.033 0.007 0.008 -0.002
C4 1 0.060 0.120 0.160 11 0.036 0.051 0.029 0.001 -0.006 0.003
AFIX 8
H4A 2 0.050 0.170 0.230 11 -1.5
H4B 2 -0.040 0.100 0.100 11 -1.5
H4C 2 0.080 0.020 0.190 11 -1.5
AFIX 0
N5 3 0.390 0.330 0.270 11 0.037
O6 4 0.180 0.250 -0.010 11 0.048 0.039 0.021 -0.008 0.005 0.011
AFIX 9
C7 1 0.700 0.600 0.300 11 0.03
AFIX 5
C8 1 0.830 0.690 0.380 11 0.04
C9 1 0.810 0.830 0.410 11 0.05
AFIX 3
H9 2 0.890 0.900 0.460 11 -1.2
AFIX 0
O10 4 20.9 0.560 0.090 11 0.06
HKLF 4
)";
}

// Each occupancy is 10, which holds it fixed, plus one over the order of the site symmetry: 1/6
// for S1, 1/2 on a mirror plane or twofold axis, 1 for C5. The displacements obey the symmetry as
// well: for S1, O2, N3 and C4 the last one, U12, is half of U22, as 0.010 is of 0.020. An atom
// that is moved needs both changed.
std::string with_special_positions(const std::string& cards) {
  return R"(TITL special positions
CELL 0.71073 9 9 8 90 90 120
ZERR 2 0 0 0 0 0 0
SYMM -y, x-y, z
SYMM -x+y, -x, z
SYMM -y, -x, z
SYMM -x+y, y, z
SYMM x, x-y, z
SFAC C H N O S
UNIT 18 1 6 6 2
EQIV $1 1-y, 1+x-y, z
)" + cards +
         R"(
S1 5 0.333333 0.666667 0.25 10.166667 0.020 0.020 0.030 0 0 0.010
O2 4 0.245 0.490 0.31 10.5 0.035 0.024 0.041 0.006 0.003 0.012
N3 3 0.140 0.280 0.04 10.5 0.028 0.036 0.025 -0.008 -0.004 0.018
C4 1 0.300 0 0.5 10.5 0.033 0.042 0.027 0.010 0.005 0.021
C5 1 0.340 0.370 0.27 11 0.044 0.031 0.038 0.002 -0.007 0.015
HKLF 4
)";
}

}  // namespace korvan::testing
