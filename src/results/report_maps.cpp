/*
 * Writes the structure-factor file and, when a grid is set, sums the map, searches it for peaks
 * and reports them. Whether there is a grid is settled first, and decides if the later steps run.
 * The merged reflections serve the file, the completeness and the Fourier series alike, so they
 * are made once and handed on.
 */
#include "results/report_maps.h"

#include <optional>

#include "model/word_count.h"
#include "results/fcf/completeness.h"
#include "results/fcf/merged_reflections.h"
#include "results/fcf/structure_factor_file.h"
#include "results/maps/map_memory.h"
#include "results/maps/map_summary.h"
#include "results/maps/residue_reliability.h"
#include "results/molecules/report_molecules.h"
#include "results/peaks/peak_list.h"
#include "run/columns.h"

namespace korvan {
namespace {

/// Nothing when no map is asked for.
std::optional<MapGrid> map_grid(Job& job, const RefinedStructure& structure) {
  const Settings& settings = structure.settings;
  if (settings.fmap.code == 0 || !settings.plan.wants_map()) return std::nullopt;
  // An axis other than 0 means that the grid was given; with 0 it is derived from the model and
  // the resolution limit, and is then listed.
  if (settings.fmap.axis != 0) return given_grid(settings.fmap, settings.grid);

  const MapGrid grid = automatic_grid(structure.model, structure.data.statistics.sin2theta_max);
  list_automatic_grid(job.listing, std::abs(settings.fmap.code), grid);
  return grid;
}

std::vector<MergedReflection> merge_and_report(Job& job, const RefinedStructure& structure) {
  words::check_room_for_peaks(structure);
  std::vector<MergedReflection> merged = merge_for_fourier(structure);
  write_merged_reflections(job.fcf, structure.settings, merged);
  job.announce(fmt::format(" R1 ={} for{} unique reflections after merging for Fourier",
                           F<8, 4>(merged_r1(merged)), I<7>(merged.size())));
  return merged;
}

void report_map(Job& job, const RefinedStructure& structure, const MapGrid& grid,
                std::span<const MergedReflection> merged) {
  const Model& model = structure.model;
  const Settings& settings = structure.settings;
  // The sign of the code only tells the peak search whether to list holes, so the kind of map
  // comes from the magnitude.
  const auto kind = static_cast<MapKind>(std::abs(settings.fmap.code));
  const FourierSeries series = fourier_series(structure, kind, merged);

  job.time_profile.switch_to(Stage::fourier_summation);
  const DensityMap map =
      sum_fourier_series(model, series, grid, words::array_a - words::plane_cell_base(structure));
  // Needed before the search, because the atoms that have densities are the ones it watches. The
  // listing below then combines them with the peak heights found near those atoms.
  const AtomDensities densities = densities_at_residue_atoms(model, map);

  job.time_profile.switch_to(Stage::peak_search);
  const PeakResults found = search_peaks(model, settings, map, densities);
  list_residue_reliability(job.listing, structure, densities, found.heights_near_atoms);
  write_map_summary(job, structure, kind, map, found);

  job.time_profile.switch_to(Stage::analyse_peaks);
  // Assembling molecules takes the whole result of the search, whereas the plain list needs just
  // the peaks.
  if (settings.plan.assembles_molecules()) {
    report_molecules(job, model, settings, found);
  } else {
    report_peak_list(job, model, settings, structure.outcome.largest_pdb_residue_number, found.peaks);
  }
}

}  // namespace

void report_maps(Job& job, const RefinedStructure& structure) {
  const Settings& settings = structure.settings;
  job.time_profile.switch_to(Stage::merge_for_fourier);
  const std::optional<MapGrid> grid = map_grid(job, structure);
  // The header, the unmerged and merged reflections and the terminator share one output file, so
  // these calls must keep their order.
  write_fcf_header(job, structure);
  write_unmerged_reflections(job.fcf, structure);

  std::vector<MergedReflection> merged;
  // A map needs merged data even when the list code is 0. With neither, the vector stays empty and
  // the completeness is written from that.
  if (grid || settings.list_code != 0) merged = merge_and_report(job, structure);
  if (settings.acta) write_completeness(job.cif, structure, merged);
  if (grid) report_map(job, structure, *grid, merged);
  write_fcf_terminator(job.fcf, settings.list_code);
}

}  // namespace korvan
