/*
 * Carries atoms and peaks from the site table through assembly to the printed molecules. Assembly
 * numbers the sites and moves peaks next to their neighbours, so the peaks are written to the
 * results file only afterwards. Each molecule is then completed with images, drawn if it is worth
 * it, and listed.
 */
#include "results/molecules/report_molecules.h"

#include <algorithm>

#include "model/word_count.h"
#include "results/maps/map_memory.h"
#include "results/molecules/assembly.h"
#include "results/molecules/drawing.h"
#include "results/molecules/molecule_tables.h"
#include "results/peaks/peak_lines.h"
#include "run/columns.h"

namespace korvan {
namespace {

// Number 99 is never drawn, as it may collect unrelated leftovers. Three counted members and one
// image that is not hydrogen-like make the four that are needed.
bool worth_drawing(const Molecule& molecule, int counted_members) {
  constexpr int fewest_to_draw = 4;
  const auto drawn_images = std::ranges::count_if(
      molecule.images(), [](const Member& image) { return !image.site->hydrogen_like; });
  return molecule.number != last_molecule && counted_members + drawn_images >= fewest_to_draw;
}

void check_room_for_drawing(const Model& model, std::size_t site_count) {
  const std::size_t plot_keys = site_count * words::per_site / 4;
  if (words::through_sites(model, site_count) + plot_keys >= words::array_a) throw no_memory_for_plan();
}

}  // namespace

void report_molecules(Job& job, const Model& model, const Settings& settings, const PeakResults& found) {
  SiteTable sites = site_table(model, settings.plan, found);
  const MoleculeCounts counts = assemble_molecules(sites, model, settings, job.listing);
  for (std::size_t i = 0; i < found.peaks.size(); ++i) {
    // Peaks follow the atoms in the table, so with 20 atoms the first peak is entry 20.
    const Peak& peak = sites[model.atoms.size() + i];
    job.results.line("{}", q_peak_line(i, peak, fixed_code + peak.occupancy));
  }

  const BondLimits limits(settings.plan);
  for (const auto& [number, count] : counts) {
    Molecule molecule = complete_molecule(number, sites, model, limits);
    const bool draw = worth_drawing(molecule, count);
    if (draw) check_room_for_drawing(model, sites.size() + molecule.images().size());
    // A drawing prints its own heading; this one serves when none is wanted or the molecule spans
    // no plane. The tables come after it because draw_molecule sets the heights they print.
    if (!draw || !draw_molecule(job.listing, molecule)) job.listing.line("\n\n\n Molecule{}", I<3>(number));
    list_members(job.listing, molecule, limits);
    list_images(job.listing, molecule);
  }
}

}  // namespace korvan
