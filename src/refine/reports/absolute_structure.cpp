/*
 * Solves two linear equations for the Flack parameter and turns the value and its esd into advice.
 * An estimate that is missing, too uncertain or too close to the middle gets a plain statement
 * instead.
 */
#include "refine/reports/absolute_structure.h"

#include "run/columns.h"

namespace korvan {
namespace {

void advise(Job& job, std::string_view advice) {
  job.listing.line("\n\n{}\n", advice);
  job.console.line("\n{}\n", advice);
}

void say_it_cannot_be_determined(Job& job) {
  job.listing.line("\n Absolute structure cannot be determined reliably");
}

}  // namespace

std::optional<FlackParameter> estimate_flack_parameter(const FinalSums& sums, double restrained_goof) {
  const Eigen::Matrix2d& m = sums.flack_matrix;
  const Eigen::Vector2d& r = sums.flack_vector;
  // Cramer's rule gives the scale and the scale times x, so their ratio is x and the determinant
  // cancels. A diagonal matrix of 4 and 1 with the vector (4, 0.5) gives 2 / 4 = 0.5.
  const double scale_numerator = r[0] * m(1, 1) - r[1] * m(0, 1);
  if (scale_numerator <= 0 || m.determinant() <= 0) return std::nullopt;
  return FlackParameter{(r[1] * m(0, 0) - r[0] * m(0, 1)) / scale_numerator,
                        std::sqrt(m(0, 0) / m.determinant()) * restrained_goof};
}

void report_flack_parameter(Job& job, const std::optional<FlackParameter>& estimate) {
  if (!estimate) {
    say_it_cannot_be_determined(job);
    return;
  }
  const FlackParameter& flack = *estimate;
  if (flack.esd < 9.999) {
    job.listing.line("\n Flack x parameter ={}   with esd{}", F<9, 4>(flack.x), F<8, 4>(flack.esd));
    job.listing.line(
        " Expected values are 0 (within 3 esd's) for correct and +1 for inverted absolute structure.");
    job.listing.line(" Note that this rough estimate ignores correlation with other parameters; if the");
    job.listing.line(" above value differs significantly from zero, it is ESSENTIAL to test the");
    job.listing.line(" inverted structure or refine x as a full-matrix parameter using TWIN and BASF");
  }
  const double from_middle = std::abs(flack.x - 0.5);
  if (flack.esd > 0.5 || from_middle <= flack.esd) {
    say_it_cannot_be_determined(job);
    return;
  }
  // True within 2.5 esds of 0 or 1, or beyond them. With an esd of 0.05, 0.9 is near an end and
  // probably wrong, while 0.3 is not and suggests a racemic twin.
  const bool near_an_end = 2.5 * flack.esd > 0.5 - std::min(from_middle, 0.5);
  if (near_an_end ? flack.x >= 0.5 : flack.x > 0.7) {
    advise(job, "   ** Absolute structure probably wrong - invert and repeat refinement **");
  } else if (!near_an_end && flack.x >= 0.1) {
    advise(job, " ** Possible racemic twin or wrong absolute structure - try TWIN refinement **");
  }
}

}  // namespace korvan
