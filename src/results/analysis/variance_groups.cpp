/*
 * Sorts the working reflections into fine bins by relative Fc and by resolution, then joins
 * neighbouring bins into ten groups of nearly equal size. Only sums are kept per bin, so one pass
 * over the reflections is enough and nothing has to be sorted. The statistics of a group are
 * worked out from its sums when they are listed or tested. The weight search later uses the same
 * bins to find the group of a reflection.
 */
#include "results/analysis/variance_groups.h"

#include <span>
#include <vector>

#include "run/columns.h"

namespace korvan {
namespace {

// A bin is 0.001 wide: in Fc/Fc(max) from 0 upward, in sin θ/λ from 2 Å⁻¹ downward.
constexpr double bins_per_unit = 1000;
constexpr int intensity_bin_count = 1000;
constexpr int resolution_bin_count = 2000;

std::size_t intensity_bin(const ScaledReflection& reflection) {
  // 0.1234 falls into bin 123. The largest Fc has the ratio 1, which would be bin 1000, and is put
  // into the last bin.
  return std::min(truncated(bins_per_unit * reflection.relative_fc), intensity_bin_count - 1);
}

std::size_t resolution_bin(const ScaledReflection& reflection) {
  // Counting downward puts high resolution first: sin θ/λ = 0.6254 gives 1999 - 625 = 1374.
  // Anything from 2 Å⁻¹ upward shares bin 0.
  return std::max(resolution_bin_count - 1 - truncated(bins_per_unit * std::sqrt(reflection.s_squared)), 0);
}

double largest_relative_fc(const VarianceGroup& group) {
  return group.sums.count == 0 ? 0 : (group.last_bin + 1) / bins_per_unit;
}

double smallest_d(const VarianceGroup& group) {
  // Takes the outer edge of the first bin: bin 1374 ends at sin θ/λ = 0.626, so d = 500 / 626 =
  // 0.80 Å. An empty group gives 0.
  return group.sums.count == 0 ? 0 : 0.5 * bins_per_unit / (resolution_bin_count - group.first_bin);
}

FitSums sums_of(const ScaledReflection& reflection) {
  const double fo = std::sqrt(std::abs(reflection.fo2));
  const double fc = std::sqrt(std::abs(reflection.fc2));
  // The values must follow the order of the fields in FitSums. A negative Fo² enters its own sum
  // with its sign, but the amplitude by its magnitude.
  return {1, reflection.weighted_square, reflection.fo2, reflection.fc2, fo, std::abs(fo - fc)};
}

VarianceGroups grouped(std::span<const FitSums> bins, std::size_t reflection_count) {
  // Slightly less than a tenth, so that the last group can be completed as well: of 1000
  // reflections the first group closes at 100, since 100 > 99.9, and the tenth at 1000, since 1000
  // > 999. With exactly a tenth the last would never pass its limit.
  const double share = 0.0999 * reflection_count;
  VarianceGroups groups;
  std::size_t current = 0;
  double running_count = 0;
  for (std::size_t bin = 0; bin < bins.size(); ++bin) {
    // Skipping empty bins makes both ends of a group bins that hold reflections.
    if (bins[bin].count == 0) continue;
    VarianceGroup& group = groups[current];
    if (group.sums.count == 0) group.first_bin = bin;
    group.last_bin = bin;
    group.sums += bins[bin];
    running_count += bins[bin].count;
    // The limit applies to the running total. If a full bin carries the first group to 150 of
    // 1000, the second closes at 200 with only 50 of its own, and the excess does not push the
    // later groups back.
    group.complete = running_count > (current + 1) * share;
    // The last group stays current and takes whatever bins remain.
    if (group.complete && current + 1 < groups.size()) ++current;
  }
  return groups;
}

template <int decimals, typename Quantity>
std::string row(const VarianceGroups& groups, Quantity quantity) {
  std::string fields;
  for (const VarianceGroup& group : groups) fields += F<9, decimals>(quantity(group));
  return fields;
}

void list_fit(TextFile& listing, const VarianceGroups& groups, double freedom_factor) {
  listing.line(" Number in group  {}\n", row<0>(groups, [](auto& group) { return group.sums.count; }));
  listing.line("            GooF  {}\n",
               row<3>(groups, [&](auto& group) { return group.sums.goof(freedom_factor); }));
  listing.line("             K    {}\n", row<3>(groups, [](auto& group) { return group.sums.k(); }));
}

}  // namespace

FitSums& FitSums::operator+=(const FitSums& other) {
  count += other.count;
  weighted_squares += other.weighted_squares;
  fo2 += other.fo2;
  fc2 += other.fc2;
  fo += other.fo;
  amplitude_differences += other.amplitude_differences;
  return *this;
}

double FitSums::goof(double freedom_factor) const {
  // The floor under the count makes an empty group give 0 instead of NaN.
  return std::sqrt(weighted_squares * freedom_factor / std::max(count, 1e-4));
}

// The limits keep the number within its column of nine characters.
double FitSums::k() const { return std::clamp(fo2 / std::max(fc2, 1e-4), -999.999, 999.999); }

double FitSums::r1() const { return amplitude_differences / std::max(fo, 1e-4); }

std::size_t AnalysisOfVariance::intensity_group_of(const ScaledReflection& reflection) const {
  const std::size_t bin = intensity_bin(reflection);
  const auto holds_bin = [&](const VarianceGroup& group) { return group.complete && bin <= group.last_bin; };
  // The search stops short of the last group, which thus receives everything not claimed before,
  // including reflections whose own group was left incomplete. The test for completeness also
  // passes over empty groups, whose last_bin is still 0.
  return std::find_if(by_intensity.begin(), by_intensity.end() - 1, holds_bin) - by_intensity.begin();
}

bool AnalysisOfVariance::suggests_extinction() const {
  const auto falls_off = [](const VarianceGroups& groups) {
    const FitSums& last = groups.back().sums;
    // The last groups are the strongest and the innermost. A K of 0.93 beside a neighbour's 1.00
    // counts as falling off, 0.97 does not, and both groupings must agree.
    return last.count > 0 && last.k() <= 0.95 * groups[groups.size() - 2].sums.k();
  };
  return falls_off(by_intensity) && falls_off(by_resolution);
}

AnalysisOfVariance analyse_variance(const RefinedStructure& structure) {
  std::vector<FitSums> intensity_bins(intensity_bin_count);
  std::vector<FitSums> resolution_bins(resolution_bin_count);
  for_each_scaled_reflection(structure, [&](const ScaledReflection& reflection) {
    // Test and suppressed reflections are left out, as they took no part in the refinement.
    if (!reflection.working) return;
    const FitSums sums = sums_of(reflection);
    intensity_bins[intensity_bin(reflection)] += sums;
    resolution_bins[resolution_bin(reflection)] += sums;
  });
  const std::size_t count = structure.outcome.agreement.reflection_count;
  return {grouped(intensity_bins, count), grouped(resolution_bins, count)};
}

void list_analysis_of_variance(TextFile& listing, const AnalysisOfVariance& analysis, double freedom_factor) {
  listing.line(
      "\n\n\n Analysis of variance for reflections employed in refinement"
      "      K = Mean[Fo^2] / Mean[Fc^2]  for group");
  // Here the lower end, 0.000, is printed first and each group adds its upper edge. The resolution
  // line below has it the other way round: each group gives its smallest d and inf closes the row.
  listing.line("\n\n Fc/Fc(max)       0.000{}\n", row<3>(analysis.by_intensity, largest_relative_fc));
  list_fit(listing, analysis.by_intensity, freedom_factor);

  // The first field is one column narrower than the others.
  listing.line("\n Resolution(A){}     inf\n", row<2>(analysis.by_resolution, smallest_d).substr(1));
  list_fit(listing, analysis.by_resolution, freedom_factor);
  listing.line("             R1   {}\n",
               row<3>(analysis.by_resolution, [](auto& group) { return group.sums.r1(); }));
}

}  // namespace korvan
