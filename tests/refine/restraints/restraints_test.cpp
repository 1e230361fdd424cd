#include "refine/restraints/restraints.h"

#include <gmock/gmock.h>

#include "support/first_cycle.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pointwise;
using ::testing::ThrowsMessage;

struct Restrained : RestraintTerms {
  std::string listing;
};

struct Pass {
  bool final = false;
  double weight_scale = 1;
};

Restrained restrain(const FirstCycle& cycle, const Model& model, const Pass& pass = {}) {
  Job job;
  const std::vector<ConstraintTerms> terms = constraint_terms(model, cycle.parameters);
  return {
      apply_restraints(job, cycle.restraints,
                       {model, cycle.settings, cycle.parameters, terms, 7, pass.final, pass.weight_scale}),
      job.listing.text()};
}

Restrained restrain(const std::string& cards, const Pass& pass = {}) {
  const FirstCycle cycle(in_large_cell(cards));
  return restrain(cycle, cycle.model, pass);
}

double coefficient(std::span<const Term> row, ParameterNumber parameter) {
  const auto found = std::ranges::find(row, parameter, &Term::parameter);
  return found == row.end() ? 0 : found->coefficient;
}

/// C1 has the neighbours C2, N3 and O4 along x, y and z, at 1.5, 1.4 and 1.2 Å.
const std::string corner =
    "C1 1 0.1 0.1 0.1 11 0.02 0.03 0.04 0.001 0.002 0.003\n"
    "C2 1 0.115 0.1 0.1 11 0.05 0.03 0.01 0 0 0\n"
    "N3 3 0.1 0.114 0.1 11 0.06\n"
    "O4 4 0.1 0.1 0.112 11 0.09\n";

TEST(RestraintTerms, RowsAreTheFiniteDifferencesOfTheirDeviations) {
  const std::string jobs[] = {
      with_all_constraints("DFIX 1.5 0.5 C1 C2 H2 H4A H4C C8 H9 O10 N11 C9_$1 C3 C3_$1 H4B_$1 C7"),
      with_all_constraints("DFIX 31.1 0.5 C1 C2 O10 C1\nDANG 2.5 0.5 C1 C3\nDFIX -6 0.5 C1 O10"),
      with_all_constraints("SADI 0.5 C1 C2 C2 C3 C4 H4B C7 C9 O10 H9_$1"),
      with_all_constraints("FLAT 5 C1 H4A C8 O10 H9 N5_$1 N11"),
      with_all_constraints("CHIV 0 0.5 C1\nCHIV -30.8 0.5 C1"),
      with_all_constraints("BUMP 0.5"),
      with_all_constraints("DELU"),
      with_all_constraints("SIMU"),
      with_all_constraints("ISOR"),
      with_special_positions("DFIX 1.5 0.5 S1 O2 O2 O2_$1 N3 C5_$1 C4 C5 C4_$1 N3"),
      with_special_positions("SADI 0.5 S1 O2_$1 N3 C5 C4 O2\nFLAT 5 S1 O2 N3_$1 C4 C5"),
      with_special_positions("BUMP 0.5"),
      with_special_positions("DELU"),
      with_special_positions("SIMU 0.04 0.08 5\nISOR"),
  };
  constexpr double step = 1e-6;
  for (const std::string& job : jobs) {
    SCOPED_TRACE(job);
    const FirstCycle cycle(job);
    const Restrained terms = restrain(cycle, cycle.model);
    ASSERT_GE(terms.deviations.size(), 2);
    for (ParameterNumber j = 0; j < cycle.parameters.size(); ++j) {
      // DELU takes the direction of its bond as given.
      if (!cycle.restraints.delu.empty() && cycle.parameters[j].quantity < quantity::u11) continue;
      const Restrained above = restrain(cycle, cycle.shifted(j, step));
      const Restrained below = restrain(cycle, cycle.shifted(j, -step));
      for (std::size_t i = 0; i < terms.deviations.size(); ++i) {
        const double slope = (above.deviations.at(i) - below.deviations.at(i)) / (2 * step);
        EXPECT_NEAR(coefficient(terms.sparse_row_list[i], j), slope, 0.01 + 1e-6 * std::abs(slope))
            << "term " << i << ", parameter " << j;
      }
    }
  }
}

TEST(RestraintTerms, SumRowsAreInTheUnitsInWhichParametersAreShifted) {
  FirstCycle cycle(in_large_cell("SWAT 0.8 3\nSUMP 1 0.5 2 2 3 3 4 4 5 16 0.1 17\nFVAR 1 0.6\n" + corner));
  cycle.model.batch_scales = {0.25};
  cycle.model.hope = Hope{{0.3}};
  for (const bool hope_refined : {true, false}) {
    cycle.model.hope->refined = hope_refined;
    cycle.renumber();
    const Restrained terms = restrain(cycle, cycle.model);
    EXPECT_THAT(terms.deviations, ElementsAre(DoubleNear((1.2 + 0.75 + 1.2 + 4 + 0.3 - 1) / 0.5, 1e-9)));

    const auto derivative = [&](ParameterKind kind) {
      const std::optional<ParameterNumber> parameter = cycle.parameters.find(kind);
      return parameter ? 0.5 * coefficient(terms.sparse_row_list[0], *parameter) : 0;
    };
    EXPECT_DOUBLE_EQ(derivative(ParameterKind::free_variable), 2);
    EXPECT_DOUBLE_EQ(derivative(ParameterKind::batch_scale), 3 * 0.25);
    EXPECT_DOUBLE_EQ(derivative(ParameterKind::hope_coefficient), hope_refined ? 4 * 10 : 0);
    EXPECT_DOUBLE_EQ(derivative(ParameterKind::swat_g), 5 * 50);
    EXPECT_DOUBLE_EQ(derivative(ParameterKind::swat_u), 0.1 * 1000);
  }
}

TEST(RestraintTerms, TermsAreWeightedAndCounted) {
  const double root_half = std::sqrt(0.5);
  const double per_sadi = 1 / (0.1 * std::sqrt(1.5));
  const struct {
    std::string cards;
    std::vector<double> weighted_deviations;
    double sum_of_squares;
  } cases[] = {
      {"DFIX 1.4 C1 C2", {5}, 25},
      {"DFIX 1.3 0.001 C1 C2", {100}, 40000},  // 200 σ off
      {"DFIX 1.499 0 C1 C2", {10}, 100},
      {"DANG 1.499 0 C1 C2", {10}, 100},
      {"DFIX -1.45 C1 C2 C1 N3", {-2.5}, 6.25},
      {"FVAR 1 5.6\nDFIX 20.25 C1 C2", {5}, 25},
      {"SADI 0.1 C1 C2 C1 N3 C1 O4", {-0.1 * per_sadi, -0.3 * per_sadi, -0.2 * per_sadi}, 14},
      {"FVAR 1 0.4\nCHIV -24 0.1 C1", {1.2}, 1.44},
      {"ISOR 0.0005 0.0005 C2", {-10, 0, 10, 0, 0, 0}, 800},  // σ is raised to 0.001, and 20 σ pull as 10
      {"SIMU 0.002 0.002 2 N3 O4", {-15}, 225},
      {"SIMU 0.002 0.002 2 C1 N3", {-10, -10, -10, 0.5, 1, 1.5}, 728.5},
      {"DELU 0.01 0.01 C1 N3", {}, 0},
      {"FVAR 1 0.4 0.3\nSUMP 1 0.1 1 2 1 1 1 3", {-6}, 36},
      {"FVAR 1 0.4\nSUMP 1 0.1 1 2 1 3", {}, 0},
      {"BLOC 1\nDFIX 1.4 C1 C2\nDELU\nSIMU\nISOR", {5}, 25},
      {"BLOC -1\nDFIX 1.4 C1 C2\nSADI C1 C2 C1 N3\nCHIV C1\nFLAT C1 > O4\nDELU 0.01 0", {-3}, 9},
  };
  for (const auto& [cards, weighted_deviations, sum_of_squares] : cases) {
    SCOPED_TRACE(cards);
    Restrained terms = restrain(cards + "\n" + corner, {.weight_scale = 0.5});
    for (double& deviation : terms.deviations) deviation /= root_half;
    EXPECT_THAT(terms.deviations, Pointwise(DoubleNear(1e-6), weighted_deviations));
    EXPECT_EQ(terms.count, weighted_deviations.size());
    EXPECT_NEAR(terms.sum_of_squares, sum_of_squares, 1e-6);
  }
}

TEST(RestraintTerms, DisagreeableTermsAndTheSummaryAreListed) {
  const Restrained terms = restrain(
      "FVAR 1 0.4\nSUMP 1 0.1 1 2\nDFIX 1.41 C1 C2 C1 N3\nDANG 2.5 C2 N3\nDFIX -1.3 C1 O4\n"
      "SADI C1 C2 C1 N3 C1 O4\nFLAT C1 C2 O4 N3\nCHIV 2 C1\nDELU 0.005 0\nSIMU 0.005 0.005 2 N3 O4\n"
      "SIMU 0.012 0.012 2 C1 N3\nISOR 0.005 0.005 C2\n" +
          corner,
      {.final = true});
  EXPECT_EQ(terms.listing, R"(

 Disagreeable restraints before cycle    7

   Observed   Target    Error     Sigma     Restraint

    0.4000    1.0000   -0.6000    0.1000    SUMP
    1.2000    1.3000   -0.1000    0.0200    BUMP C1 O4
    1.5000    1.4100    0.0900    0.0200    DFIX C1 C2
    2.0518    2.5000   -0.4482    0.0400    DANG C2 N3
                        0.3000    0.0200    SAME/SADI C1 C2 C1 O4  etc.
                        2.5200    0.1000    FLAT C1 C2 O4 N3
    2.5200    2.0000    0.5200    0.1000    CHIV C1 C2 N3 O4
                       -0.0300    0.0050    DELU C1 C2
                       -0.0300    0.0050    SIMU N3 O4
                       -0.0400    0.0120    SIMU U11 C1 N3
                       -0.0200    0.0050    ISOR U11 C2
                        0.0200    0.0050    ISOR U33 C2


 Summary of restraints applied in cycle    7

                 ANTIBUMP   DFIX     DANG  SAME/SADI  CHIV/Z  CHIV/NZ    FLAT     DELU     SIMU     ISOR     SUMP

        Number       1.       2.       1.       3.       0.       1.       1.       1.       7.       6.       1.

 rms sigma        0.020    0.020    0.040    0.020    0.000    0.100    0.100    0.005    0.011    0.005    0.100

 rms deviation    0.100    0.064    0.448    0.216    0.000    0.520    2.520    0.030    0.023    0.012    0.600

)");
  EXPECT_EQ(terms.count, 24);
  EXPECT_EQ(terms.sparse_row_list.size(), 0);
}

TEST(RestraintTerms, MoreSteersTheListing) {
  const std::string cards = "DFIX 1.41 C1 C2 C1 N3\nISOR 0.005 0.005 C2\n" + corner;
  const std::string terse = restrain("MORE 0\n" + cards).listing;
  EXPECT_THAT(terse, HasSubstr("DFIX C1 C2"));
  EXPECT_THAT(terse, Not(HasSubstr("ISOR")));
  EXPECT_THAT(restrain("MORE 0\n" + cards, {.final = true}).listing,
              AllOf(HasSubstr("ISOR U11 C2"), HasSubstr("Summary")));
  EXPECT_THAT(restrain("MORE 3\n" + cards).listing, AllOf(HasSubstr("DFIX C1 N3"), HasSubstr("ISOR U12 C2")));
  EXPECT_EQ(restrain(corner, {.final = true}).listing, "");
}

TEST(RestraintTerms, FinalPassKeepsTheWorstViolationsOfEachResidue) {
  const Restrained terms = restrain("BUMP\nSIMU 0.04 0.04 2\nRESI 1 A\n" + corner + "RESI 2 A\n" +
                                        atom_at("O1", {0, 0, 3.2}) + "RESI 3 A\n" + atom_at("O1", {9, 0, 0}),
                                    {.final = true});
  ASSERT_EQ(terms.residue_violations.size(), 3);
  EXPECT_NEAR(terms.residue_violations[0].simu, 0.08, 1e-9);
  EXPECT_NEAR(terms.residue_violations[0].bump, 0.3, 1e-9);
  EXPECT_NEAR(terms.residue_violations[1].bump, 0.3, 1e-9);
  EXPECT_EQ(terms.residue_violations[2].bump, 0);
}

TEST(RestraintTerms, ContactsAcrossSymmetryAreListedWithTheirOperator) {
  const FirstCycle cycle(replaced(in_large_cell("BUMP 0\nO1 4 0.49 0 0"), "LATT -1", "LATT 1"));
  EXPECT_THAT(restrain(cycle, cycle.model).listing,
              HasSubstr("    2.0000    2.3000   -0.3000    0.0001    BUMP O1 O1 [ -x+1, -y, -z ]\n"));
}

TEST(RestraintTerms, TargetNeedsItsFreeVariable) {
  EXPECT_THAT([] { restrain("DFIX 31 C1 C2\n" + corner); },
              ThrowsMessage<FatalError>("UNSET FREE VARIABLE FOR DFIX"));
}

TEST(RestraintTerms, TooManyRowsForTheConjugateGradientSolverStopTheRun) {
  FirstCycle cycle(with_all_constraints("CGLS 1\nSADI C9 H4A C8 H4B"));
  std::vector<AtomPair>& pairs = cycle.restraints.equal_distances.at(0).pairs;
  while (pairs.size() < 3000) pairs.push_back(pairs[pairs.size() % 2]);
  EXPECT_THAT([&] { restrain(cycle, cycle.model); },
              ThrowsMessage<FatalError>("ARRAY B TOO SMALL TO STORE RESTRAINTS"));
}

}  // namespace
}  // namespace korvan::testing
