/*
 * Reports on the finished refinement in a fixed sequence: Sigma-A, the analysis of variance,
 * advice on extinction and weights, and the worst reflections. The analysis of variance is made
 * once and then serves the listing, the extinction test and the weight search. The list of
 * disagreeable reflections makes its own pass over the data and keeps only the worst in memory.
 */
#include "results/analysis/fit_analysis.h"

#include <functional>
#include <vector>

#include "results/analysis/sigma_a.h"
#include "results/analysis/variance_groups.h"
#include "results/analysis/weight_search.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// Beyond this goodness of fit there is no sense in giving advice.
constexpr double largest_advisable_goof = 99;

void report_sigma_a(Job& job, const SigmaA& values) {
  // A working-set value of 0, which a negative correlation also gives, yields a ratio of 0 instead
  // of a division by zero.
  const double ratio = values.working_set > 0 ? values.test_set / values.working_set : 0;
  job.announce(fmt::format(" Sigma-A ={} for reference set and{} for working set, ratio ={}",
                           F<7, 4>(values.test_set), F<7, 4>(values.working_set), F<7, 4>(ratio)));
}

void warn_of_extinction(Job& job) {
  job.console.blank_lines();
  job.announce(" ** Extinction (EXTI) or solvent water (SWAT) correction may be required **");
  job.console.line(" ");
}

void recommend(Job& job, const RecommendedWeights& weights) {
  // Formatted once, so the listing and the results file show the same digits.
  const std::string card = "WGHT" + F<12, 4>(weights.a) + F<12, 4>(weights.b);
  job.listing.line("\n Recommended weighting scheme:  {}", card);
  job.listing.line(
      " Note that in most cases convergence will be faster if fixed weights (e.g. the\n"
      " default WGHT 0.1) are retained until the refinement is virtually complete, and\n"
      " only then should the above recommended values be used.\n");
  job.results.line("END  \n     \n{} ", card);
}

/// The worst first; of equals, the earlier.
std::vector<ScaledReflection> most_disagreeable(const RefinedStructure& structure, std::size_t count) {
  // Kept sorted from largest to smallest and never longer than count, which must be at least 1
  // because back() is read once the list is full.
  std::vector<ScaledReflection> worst;
  for_each_scaled_reflection(structure, [&](const ScaledReflection& reflection) {
    if (worst.size() == count) {
      // An equal newcomer is turned away here, so the earlier reflection keeps its place.
      if (!(reflection.weighted_square > worst.back().weighted_square)) return;
      worst.pop_back();
    }
    // With the order reversed, upper_bound finds the place behind all equals: a new 7 goes into 9,
    // 7, 7, 4 just before the 4.
    const auto place = std::ranges::upper_bound(worst, reflection.weighted_square, std::greater(),
                                                &ScaledReflection::weighted_square);
    worst.insert(place, reflection);
  });
  return worst;
}

void list_disagreeable_reflections(TextFile& listing, const RefinedStructure& structure) {
  const std::vector<ScaledReflection> worst =
      most_disagreeable(structure, structure.settings.detail() > 1 ? 99 : 50);
  if (worst.empty()) return;

  listing.line("\n\n Most Disagreeable Reflections (* if suppressed or used for Rfree)\n");
  listing.line("     h   k   l        Fo^2         Fc^2   Delta(F^2)/esd  Fc/Fc(max)  Resolution(A)\n");
  // Dividing by the mean puts the deviations on a scale where 1 is typical: a weighted square of
  // 36 with a mean of 4 is listed as 3.00. The resolution follows from d = 0.5 / (sin θ/λ), so an
  // s_squared of 0.25 gives 1.00 Å.
  const double mean_square = structure.outcome.agreement.mean_weighted_residual;
  for (const ScaledReflection& reflection : worst) {
    const auto [h, k, l] = reflection.hkl;
    listing.line(" {}{}{}{}{}{}{}{}{}", reflection.working ? ' ' : '*', I<4>(h), I<4>(k), I<4>(l),
                 F<14, 2>(reflection.fo2), F<14, 2>(std::abs(reflection.fc2)),
                 F<11, 2>(std::sqrt(reflection.weighted_square / mean_square)),
                 F<12, 3>(reflection.relative_fc), F<11, 2>(0.5 / std::sqrt(reflection.s_squared)));
  }
}

}  // namespace

void analyse_fit(Job& job, const RefinedStructure& structure) {
  const FinalAgreement& agreement = structure.outcome.agreement;
  // Without strong test reflections there is nothing to set against the working set, and Sigma-A
  // is left out.
  if (agreement.strong_test_count > 0) report_sigma_a(job, sigma_a(structure.outcome));

  const AnalysisOfVariance analysis = analyse_variance(structure);
  list_analysis_of_variance(job.listing, analysis, agreement.freedom_factor);
  // A goodness of fit that is NaN fails this comparison too, so it brings no advice either.
  if (agreement.goof <= largest_advisable_goof) {
    // A model that already has one of the two corrections gets no warning, whatever the analysis
    // suggests.
    const bool corrected = structure.model.exti || structure.model.swat;
    if (!corrected && analysis.suggests_extinction()) warn_of_extinction(job);
    recommend(job, search_weights(structure, analysis, job.thread_count));
  }
  if (structure.settings.detail() >= 1) list_disagreeable_reflections(job.listing, structure);
}

}  // namespace korvan
