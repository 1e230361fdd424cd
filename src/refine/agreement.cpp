#include "refine/agreement.h"

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {

Agreement::Agreement(const AgreementSums& sums, std::size_t total_parameter_count,
                     const LeastSquares& least_squares)
    : reflection_count(sums.count),
      degrees_of_freedom(static_cast<double>(sums.count) - static_cast<double>(total_parameter_count) -
                         least_squares.extra_parameters),
      scale_ratio(sums.fc2_fc2 > 1e-6 ? sums.fo2_fc2 / sums.fc2_fc2 : 1) {
  const double observed = sums.fo2_fo2 / squared(scale_ratio);
  residual = std::max(observed - sums.fo2_fc2 / scale_ratio, 0.0);
  wr2 = std::sqrt(residual / observed);
  goof = degrees_of_freedom > 1 ? std::sqrt(residual / degrees_of_freedom) : 99.999;
  if (!std::isfinite(wr2 + sums.fc2_fc2) || scale_ratio <= 0) throw refinement_unstable();
}

double Agreement::restrained_goof(std::size_t restraint_count, double sum_of_squares) const {
  if (!std::isfinite(sum_of_squares)) throw refinement_unstable();
  const double freedom = degrees_of_freedom + static_cast<double>(restraint_count);
  return freedom > 1 ? std::sqrt((mean_residual() * sum_of_squares + residual) / freedom) : 99.9999;
}

FatalError refinement_unstable() { return FatalError("REFINEMENT UNSTABLE"); }

void list_weighting_scheme(TextFile& listing, const WeightingScheme& weights) {
  if (weights.is_standard()) {
    listing.line(
        "\n Weight = 1 / [ sigma^2(Fo^2) + ({} * P )^2 +{} * P ]   where  P = ( Max ( Fo^2, 0 ) + 2 * Fc^2 ) "
        "/ 3",
        F<7, 4>(weights.a), F<7, 2>(weights.b));
    return;
  }
  listing.line("\n Weight = [{} +{} * exp ({}*s^2 ) ] / [ sigma^2(Fo^2) +{} +{}*P + ({}*P)^2 +{}*s ]",
               F<8, 2>(weights.q_constant()), F<8, 2>(weights.q_exponential()), F<8, 2>(weights.c),
               F<7, 4>(weights.d), F<7, 2>(weights.b), F<6, 4>(weights.a), F<7, 4>(weights.e));
  listing.line(" where s = sin(theta)/lambda  and  P = Max ( {}*Fo^2, 0 ) +{}*Fc^2", F<8, 5>(weights.f),
               F<8, 5>(1 - weights.f));
}

}  // namespace korvan
