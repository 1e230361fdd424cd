/*
 * Formats the local time and date, and divides the time of the run among its stages. A change of
 * stage charges the time since the last change to the stage being left. Writing the profile first
 * brings the running stage up to date and then lists the totals.
 */
#include "run/clock.h"

#include <fmt/chrono.h>

#include <ctime>

#include "run/columns.h"

namespace korvan {
namespace {

// Matched to the stages by position alone. The assertion in write() catches a missing label but
// not two in the wrong order.
constexpr std::array stage_labels = {
    "Read and process instructions",
    "Fit rigid groups",
    "Interpret restraints etc.",
    "Generate connectivity array",
    "Analyse DFIX/DANG restraints",
    "Analyse SAME/SADI restraints",
    "Generate CHIV restraints",
    "Check if bonds in residues restrained",
    "Generate DELU restraints",
    "Generate SIMU restraints",
    "Generate ISOR restraints",
    "Generate NCSY restraints",
    "Analyse other restraints etc.",
    "Read intensity data, sort/merge etc.",
    "Set up constraints",
    "OSF, H-atoms from difference map",
    "Set up l.s. refinement",
    "Generate idealized H-atoms",
    "Structure factors and derivatives",
    "Sum l.s. matrices",
    "Generate and apply antibumping restraints",
    "Apply other restraints",
    "Solve l.s. equations",
    "Generate HTAB table",
    "Other dependent quantities, CIF, tables",
    "Analysis of variance",
    "Merge reflections for Fourier and .fcf",
    "Fourier summations",
    "Peaksearch",
    "Analyse peaklist",
};

std::tm local_time() { return fmt::localtime(std::time(nullptr)); }

}  // namespace

std::string time_of_day() { return fmt::format("{:%H:%M:%S}", local_time()); }

std::string date_text() { return fmt::format("{:%d- %m-%Y}", local_time()); }

void TimeProfile::switch_to(Stage stage) {
  // The same reading ends one stage and begins the next, so no time is lost between them.
  const Clock::time_point now = Clock::now();
  // Time is added, so a stage may be entered repeatedly: leaving it after 1.5 s and later after
  // 0.5 s gives 2 s.
  stage_times_[static_cast<std::size_t>(current_stage_)] += now - stage_clock_;
  stage_clock_ = now;
  current_stage_ = stage;
}

double TimeProfile::seconds_since_start() const { return Seconds(Clock::now() - start_).count(); }

void TimeProfile::write(TextFile& listing) {
  static_assert(stage_labels.size() == std::tuple_size_v<decltype(stage_times_)>);
  // Switching to the current stage charges the time up to now without leaving it. Otherwise the
  // last stage would lack the time since it began.
  switch_to(current_stage_);
  listing.line("\n\n Time profile in seconds\n -----------------------\n");
  for (std::size_t stage = 0; stage < stage_labels.size(); ++stage) {
    listing.line("{}: {}", F<10, 2>(stage_times_[stage].count()), stage_labels[stage]);
  }
}

}  // namespace korvan
