/*
 * Turns the reflection sums of the final pass into agreement factors and prints them.
 * final_agreement fills the record that report_agreement prints, while the R1 lines are worked out
 * again from the same FinalSums, so both need the same sums. list_flat_deviation stands apart and
 * reads the geometry tables alone.
 */
#include "refine/reports/final_statistics.h"

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// Expands the sum of (Fo²/scale - Fc²)² into three stored sums, so that a new scale needs no
// second pass over the reflections. With fo2_fo2 400, fo2_fc2 190, fc2_fc2 91 and scale 2,
// observed is 100, residual 1 and the result 0.1. A residual that cancels to zero or below gives
// 0, not the root of a negative number.
double wr2_on_scale(const AgreementSums& sums, double scale) {
  const double observed = sums.fo2_fo2 / squared(scale);
  const double residual = sums.fc2_fc2 + observed - 2 * sums.fo2_fc2 / scale;
  return residual > 0 && observed > 0 ? std::sqrt(residual / observed) : 0;
}

// The line starts with a blank, so REM can stand directly before it.
void report_r1(Job& job, std::string_view name, int count_width, const AmplitudeSums& strong,
               const AmplitudeSums& all) {
  const auto count = [count_width](const AmplitudeSums& sums) {
    return integer_field(static_cast<long long>(sums.count), count_width);
  };
  const std::string line = fmt::format(" {} ={} for{} Fo > 4sig(Fo)  and{} for all{} data", name,
                                       F<8, 4>(strong.r1()), count(strong), F<8, 4>(all.r1()), count(all));
  job.announce(line);
  job.results.line("REM{}", line);
}

}  // namespace

// The floor of 1 keeps freedom_factor finite when no degrees of freedom are left.
FinalAgreement final_agreement(const FinalSums& sums, const Agreement& agreement, std::size_t parameter_count,
                               std::size_t restraint_count, double restrained_goof) {
  return {.reflection_count = sums.all.count,
          .strong_count = sums.strong.count,
          .strong_test_count = sums.strong_test_amplitudes.count,
          .parameter_count = parameter_count,
          .restraint_count = restraint_count,
          .r1_all = sums.all_amplitudes.r1(),
          .r1_strong = sums.strong_amplitudes.r1(),
          .wr2 = agreement.wr2,
          .wr2_strong = wr2_on_scale(sums.strong, agreement.scale_ratio),
          .goof = agreement.goof,
          .restrained_goof = restrained_goof,
          .mean_weighted_residual = agreement.mean_residual(),
          .freedom_factor = static_cast<double>(sums.all.count) / std::max(agreement.degrees_of_freedom, 1.0),
          .largest_fc2 = sums.largest_fc2,
          .largest_s_squared = sums.largest_s_squared};
}

void list_flat_deviation(TextFile& listing, const GeometryTables& geometry) {
  double sum_of_squares = 0;
  std::size_t count = 0;
  for (const MplaRecord& plane : geometry.planes) {
    if (!plane.from_flat) continue;
    for (const GeometryPair& deviation : plane.deviations) sum_of_squares += squared(deviation.value);
    count += plane.deviations.size();
  }
  // Without FLAT planes the mean would be 0 / 0.
  if (count == 0) return;
  listing.line("\n RMS deviation from FLAT planes ={}  for{} atoms",
               F<8, 4>(std::sqrt(sum_of_squares / static_cast<double>(count))), I<6>(count));
}

void report_agreement(Job& job, const Model& model, const Settings& settings, const FinalSums& sums,
                      const FinalAgreement& agreement) {
  job.results.trimmed_line("");
  job.results.trimmed_line("REM " + model.title_text);
  if (settings.least_squares.test_set_interval > 0)
    report_r1(job, "R1(Free)", 6, sums.strong_test_amplitudes, sums.test_amplitudes);
  report_r1(job, "R1", 7, sums.strong_amplitudes, sums.all_amplitudes);
  job.results.line("REM{} parameters refined using{} restraints", I<7>(agreement.parameter_count),
                   I<7>(agreement.restraint_count));
  job.results.trimmed_line("");

  for (TextFile* file : {&job.listing, &job.console}) {
    file->line(" wR2 ={},  GooF = S ={},  Restrained GooF = {}  for all data", F<8, 4>(agreement.wr2),
               F<8, 3>(agreement.goof), F<8, 3>(agreement.restrained_goof));
  }
}

}  // namespace korvan
