/*
 * Reduces a finished map to a few figures and writes them to the console, the listing, the results
 * file and the CIF. The extremes arrive ready from the peak search, while the mean and the rms
 * deviation are computed here from the map's values. An extremum may be absent: the helpers turn
 * that into an empty line or a NaN, which the CIF shows as a question mark.
 */
#include "results/maps/map_summary.h"

#include <algorithm>
#include <limits>

#include "model/labels.h"
#include "results/cif/cif_writer.h"
#include "results/maps/map_memory.h"
#include "results/peaks/nearest_site.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

struct MapStatistics {
  double mean = 0;
  double rms = 0;
};

/// Over the points that are searched for peaks: all but the margin.
MapStatistics statistics_of(const DensityMap& map) {
  const MapGrid& grid = map.grid;
  double sum = 0;
  double sum_of_squares = 0;
  double count = 0;
  for (int section = 1; section + 1 < grid.sections.count; ++section) {
    for (int row = 1; row + 1 < grid.rows.count; ++row) {
      // Neighbouring columns of a row lie side by side in the values, so one view takes in the
      // whole row from column 1 to the last but one.
      const auto values =
          Eigen::ArrayXf::Map(&map.values[map.place_of(section, row, 1)], grid.columns.count - 2);
      sum += values.cast<double>().sum();
      // The floats are widened before they are squared and added, as a float total over so many
      // points would lose the small terms.
      sum_of_squares += values.cast<double>().square().sum();
      count += static_cast<double>(values.size());
    }
  }
  if (count == 0) return {};
  // The mean square less the square of the mean: values 1 and 3 give 5 - 4, an rms deviation of 1.
  // In a nearly flat map rounding can take the difference just below zero, and without the lower
  // bound the root would be NaN.
  return {sum / count, std::sqrt(std::max(sum_of_squares / count - squared(sum / count), 0.0))};
}

/// Empty without an extremum or without an atom to relate it to.
std::string extreme_line(const Model& model, std::string_view kind, const std::optional<Peak>& peak) {
  if (!peak) return "";
  const NearestSite nearest = nearest_atom(model, peak->position);
  if (!nearest.site) return "";
  const AtomRecord& atom = model.atoms[*nearest.site];
  return fmt::format(" {}{}  at{}  [{} A from {} ]", kind, F<8, 2>(peak->height), F<8, 4>(peak->position),
                     F<6, 2>(std::sqrt(nearest.squared_distance)),
                     plain_label(atom.name, atom.residue_number));
}

/// A map without extrema has no such height, and shows asterisks.
double height_of(const std::optional<Peak>& peak) {
  return peak ? peak->height : std::numeric_limits<double>::quiet_NaN();
}

/// Nine columns, or as many more as it takes to keep the value apart from its name.
std::string density_field(double density) {
  if (!std::isfinite(density)) return " ?";
  // -1000.000 fills all nine columns and would run into the name before it, so it is written again
  // with a blank in front.
  const std::string field = F<9, 3>(density);
  return field.starts_with(' ') ? field : fmt::format(" {:.3f}", density);
}

}  // namespace

void write_map_summary(Job& job, const RefinedStructure& structure, MapKind kind, const DensityMap& map,
                       const PeakResults& found) {
  job.listing.line("\n\n Electron density synthesis with coefficients {}\n", map_name(kind));
  const std::string peak_line = extreme_line(structure.model, "Highest peak", found.highest);
  const std::string hole_line = extreme_line(structure.model, "Deepest hole", found.deepest);
  // The two lines appear together or not at all.
  if (!peak_line.empty() && !hole_line.empty()) {
    for (TextFile* file : {&job.console, &job.listing}) file->line("\n{}\n{}", peak_line, hole_line);
  }

  const auto [mean, rms] = statistics_of(map);
  job.listing.line("\n Mean ={},   Rms deviation from mean ={} e/A^3,   Highest memory used ={} /{}",
                   F<8, 2>(mean), F<8, 2>(rms),
                   I<6>(words::plane_cell_base(structure) + map.plane_cell_count),
                   I<9>(words::through_section_sums(structure.model, map.grid, map.used_pair_count)));

  const double highest = height_of(found.highest);
  const double deepest = height_of(found.deepest);
  for (TextFile* file : {&job.listing, &job.results}) {
    file->line(" REM Highest difference peak{},  deepest hole{},  1-sigma level{}", F<7, 2>(highest),
               F<7, 2>(deepest), F<7, 2>(rms));
  }
  if (structure.settings.acta) {
    CifWriter cif(job.cif);
    cif.line("_refine_diff_density_max" + density_field(highest));
    cif.line("_refine_diff_density_min" + density_field(deepest));
    cif.line("_refine_diff_density_rms" + density_field(rms));
  }
}

}  // namespace korvan
