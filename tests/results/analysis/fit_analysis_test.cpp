/*
 * Feeds synthetic final reflections to the analysis of variance and checks its listing, weight
 * advice and console messages. The helper fitted derives Fc² and resolution from a simple formula
 * and leaves Fo² and σ to a callback, so that expected figures can be worked out by hand. A test
 * then adjusts settings or agreement values where it needs to and reads the texts that report
 * returns.
 */
#include <gmock/gmock.h>

#include <functional>
#include <random>

#include "support/hand_made_structure.h"
#include "support/scratch_job.h"

namespace korvan::testing {
namespace {

using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double scale = 4;

/// Reflections that grow weaker with resolution, on which `measure` sets Fo² and σ on the scale of Fc².
HandMadeStructure fitted(int count, int test_count, const std::function<void(FinalReflection&)>& measure) {
  HandMadeStructure structure;
  structure.model.osf_squared = scale;
  FinalReflectionBlock& block = structure.outcome.blocks.emplace_back();
  for (int i = 0; i < count + test_count; ++i) {
    // Strengths are the midpoints of equal steps between 0 and 1, so 200 reflections start at
    // 0.0025. Test reflections go through the same steps again from the weak end.
    const double strength = (i % count + 0.5) / count;
    FinalReflection reflection{.hkl = {i % 100, i / 100, 1}, .s_squared = squared(0.7 * (1 - strength))};
    reflection.fc2 = 1000 * std::pow(strength, 4);
    // Called in index order once Fc² is set, so a callback may count its calls or replace Fc².
    // Scaling comes afterwards and applies to Fo² and σ alike, which keeps their ratio.
    measure(reflection);
    reflection.fo2 *= scale;
    reflection.sigma *= scale;
    block.reflections.push_back(reflection);
  }
  // Reflections from this index on form the test set, which is why they are appended last.
  block.working_count = count;
  structure.outcome.agreement = {.reflection_count = block.working_count,
                                 .strong_test_count = static_cast<std::size_t>(test_count),
                                 .goof = 1,
                                 .mean_weighted_residual = 1,
                                 .largest_fc2 = 1000,
                                 .largest_s_squared = 0.49};
  return structure;
}

/// Errors whose true variance is σ² + (aP)² + bP.
auto noise(double a, double b) {
  // The generator lives in the callback and has a fixed seed, so the series of errors is
  // repeatable.
  return [=, random = std::mt19937(1),
          normal = std::normal_distribution()](FinalReflection& reflection) mutable {
    reflection.sigma = 0.5;
    const double variance = 0.25 + squared(a * reflection.fc2) + b * reflection.fc2;
    reflection.fo2 = reflection.fc2 + std::sqrt(variance) * normal(random);
  };
}

void too_strong_by_a_tenth(FinalReflection& reflection) {
  reflection.fo2 = 1.1 * reflection.fc2;
  reflection.sigma = 0.05 * reflection.fc2;
}

TEST(FitAnalysis, GroupsHoldATenthEachAndShowTheirFit) {
  HandMadeStructure structure = fitted(200, 0, too_strong_by_a_tenth);
  structure.settings.weights.a = 0;
  // Each Fo² is off by 0.1 Fc², which is 2σ, so with weights of 1/σ² its weighted square is 4.
  // Then 4 · 2.25 = 9, and the GooF is 3 in all groups.
  structure.outcome.agreement.freedom_factor = 2.25;

  const std::string listing = structure.report().listing;
  EXPECT_THAT(listing,
              HasSubstr("\n Fc/Fc(max)       0.000    0.010    0.040    0.089    0.159    0.248    0.358"));
  EXPECT_THAT(listing,
              HasSubstr("\n\n\n Resolution(A)    0.72     0.79     0.89     1.02     1.19     1.43"));
  EXPECT_THAT(listing,
              HasSubstr("\n Number in group        20.      20.      20.      20.      20.      20."));
  EXPECT_THAT(numbers_after(listing, "   GooF  "), Each(3.0));
  EXPECT_THAT(numbers_after(listing, "   K    "), Each(1.1));
  EXPECT_THAT(numbers_after(listing, "   R1   "), Each(0.047));  // 1 - 1/√1.1
  EXPECT_THAT(listing, Not(HasSubstr("Sigma-A")));
}

TEST(FitAnalysis, RecommendsTheWeightsThatTheErrorsHaveOnAnyNumberOfThreads) {
  const HandMadeStructure structure = fitted(40000, 0, noise(0.04, 0.6));
  const std::string results = structure.report(1).results;
  EXPECT_THAT(results, ::testing::MatchesRegex("END  \n     \nWGHT      0.0...      0.[0-9]{4} \n"));
  EXPECT_THAT(numbers_after(results, "WGHT"), ElementsAre(DoubleNear(0.04, 0.002), DoubleNear(0.6, 0.06)));
  // The whole text has to agree, so the way the work is divided among threads must not show in the
  // printed digits.
  EXPECT_EQ(structure.report(3).results, results);
}

TEST(FitAnalysis, AdviceHasItsLimits) {
  HandMadeStructure structure = fitted(2000, 0, noise(0.3, 0));
  // The errors call for a = 0.3, but the advice stops at 0.2.
  EXPECT_THAT(numbers_after(structure.report().results, "WGHT"), ElementsAre(0.2, 0));

  // A fit this poor gets no advice at all, though the analysis itself is still printed.
  structure.outcome.agreement.goof = 99.5;
  const HandMadeStructure::Report report = structure.report();
  EXPECT_EQ(report.results, "");
  EXPECT_THAT(report.listing, HasSubstr("Analysis of variance"));
  EXPECT_THAT(report.listing, Not(HasSubstr("Recommended")));
}

TEST(FitAnalysis, WeightSearchEndsWhenTheWeightsMakeNoDifference) {
  // With Fc² = 0 and a negative Fo², P is 0 and all trials tie.
  const HandMadeStructure structure = fitted(100, 0, [](FinalReflection& reflection) {
    // Only s² is kept from the generated reflection, so that the resolution still varies.
    reflection = {.fo2 = -1, .sigma = 1, .s_squared = reflection.s_squared};
  });
  EXPECT_THAT(numbers_after(structure.report().results, "WGHT"), ElementsAre(DoubleNear(0.01, 0.01), 0));
}

TEST(FitAnalysis, WeakStrongReflectionsSuggestExtinctionUnlessThatIsRefined) {
  HandMadeStructure structure = fitted(200, 0, [](FinalReflection& reflection) {
    // The loss grows with strength: an Fc² of 10 becomes 9.95, but 1000 becomes 667.
    reflection.fo2 = reflection.fc2 / (1 + 0.0005 * reflection.fc2);
    reflection.sigma = 1;
  });
  EXPECT_EQ(structure.report().console,
            "\n ** Extinction (EXTI) or solvent water (SWAT) correction may be required **\n \n");
  // Having a value, even 0, is enough to mark extinction as refined and silence the message.
  structure.model.exti = 0;
  EXPECT_EQ(structure.report().console, "");

  HandMadeStructure sound = fitted(200, 0, too_strong_by_a_tenth);
  EXPECT_EQ(sound.report().console, "");
  sound.outcome.blocks[0].working_count = 150;  // the suppressed ones leave the last groups empty
  EXPECT_EQ(sound.report().console, "");
}

TEST(FitAnalysis, SigmaAComparesTheTestSetWithTheWorkingSet) {
  // The working set agrees with the model; the test set is strong where the model is weak.
  HandMadeStructure structure = fitted(1000, 20, [i = 0](FinalReflection& reflection) mutable {
    // The counter equals the reflection index: the first 1000 calls copy Fc², and the last 20 swap
    // 10 and 30. The correlation is thus 1 in the working set and -1 in the test set, where the
    // expected Sigma-A is 0.
    reflection.fc2 = i % 2 == 0 ? 10 : 30;
    reflection.fo2 = i++ < 1000 ? reflection.fc2 : 40 - reflection.fc2;
    reflection.sigma = 1;
  });
  EXPECT_EQ(structure.report().console,
            " Sigma-A = 0.0000 for reference set and 1.0000 for working set, ratio = 0.0000\n");
}

TEST(FitAnalysis, TheMostDisagreeableReflectionsComeFirst) {
  HandMadeStructure structure = fitted(200, 1, too_strong_by_a_tenth);
  structure.settings.weights.a = 0;
  structure.outcome.agreement.mean_weighted_residual = 4;
  std::vector<FinalReflection>& reflections = structure.outcome.blocks[0].reflections;
  // Here the error is |270 - 250| / 2 = 10, and dividing by √4 gives 5.00. Fc/Fc(max) is
  // √(250/1000) = 0.5, and the resolution is 0.5/√0.25 = 1. The next reflection is the only one in
  // the test set, hence its star, and its error is 30/2 = 15.
  reflections[7] = {{1, -2, 3}, scale * 270, scale * 2, 0.25, 0, 0, 250};
  reflections.back() = {{4, 5, 6}, scale * 10, scale * 1, 0.01, 0, 0, 40};
  EXPECT_THAT(structure.report().listing,
              HasSubstr("Resolution(A)\n\n"
                        " *   4   5   6         10.00         40.00      15.00       0.200       5.00\n"
                        "     1  -2   3        270.00        250.00       5.00       0.500       1.00\n"));

  // Lines are counted from the starred one to the end of the listing. The structure has 201
  // reflections, more than either count, so the level sets the length.
  for (const auto& [more, count] : {std::pair(1, 50U), std::pair(2, 99U)}) {
    structure.settings.more_level = more;
    const std::string listing = structure.report().listing;
    EXPECT_EQ(lines_of(listing.substr(listing.find("\n *   4") + 1)).size(), count);
  }
  structure.settings.more_level = 0;
  EXPECT_THAT(structure.report().listing, Not(HasSubstr("Disagreeable")));
}

}  // namespace
}  // namespace korvan::testing
