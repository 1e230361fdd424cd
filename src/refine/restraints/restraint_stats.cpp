/*
 * Prints the table with the number of terms and the root mean squares of sigma and deviation for
 * each type. Names, headings and sums all follow the order of `RestraintType`, so a new type needs
 * its place in each of them.
 */
#include "refine/restraints/restraint_stats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "run/columns.h"

namespace korvan {
namespace {

std::string rms_field(double sum_of_squares, double count) {
  // A type without terms gives 0.000, and the cap keeps the text within its nine columns.
  return F<9, 3>(std::min(std::sqrt(sum_of_squares / std::max(count, 1.0)), 9999.999));
}

}  // namespace

std::string_view restraint_name(RestraintType type) {
  // CHIV stands twice because zero and nonzero volumes are counted apart.
  constexpr std::string_view names[] = {"BUMP", "DFIX", "DANG", "SAME/SADI", "CHIV", "CHIV",
                                        "FLAT", "DELU", "SIMU", "ISOR",      "SUMP"};
  return names[static_cast<std::size_t>(type)];
}

void RestraintStats::write_summary(TextFile& listing, int cycle_counter) const {
  std::string counts;
  std::string sigmas;
  std::string deviations;
  for (const Sums& sums : sums_) {
    counts += F<9, 0>(sums.count);
    sigmas += rms_field(sums.squared_sigmas, sums.count);
    deviations += rms_field(sums.squared_deviations, sums.count);
  }
  listing.line("\n\n Summary of restraints applied in cycle{}\n", I<5>(cycle_counter));
  listing.line(
      "                 ANTIBUMP   DFIX     DANG  SAME/SADI  CHIV/Z  CHIV/NZ    FLAT"
      "     DELU     SIMU     ISOR     SUMP\n");
  listing.line("        Number{}\n", counts);
  listing.line(" rms sigma    {}\n", sigmas);
  listing.line(" rms deviation{}\n", deviations);
}

}  // namespace korvan
