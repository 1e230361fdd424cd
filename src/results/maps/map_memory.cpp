/*
 * Works out how many words of the arrays A and B a map takes, purely by arithmetic on the sizes of
 * the model and the grid; nothing is allocated here.
 */
#include "results/maps/map_memory.h"

#include <algorithm>

#include "model/word_count.h"
#include "run/fatal_error.h"

namespace korvan::words {

std::size_t through_sites(const Model& model, std::size_t site_count) {
  return through_scattering_types(model) + per_site * site_count;
}

std::size_t plane_cell_base(const RefinedStructure& structure) {
  constexpr std::size_t resolution_bins = 33;
  const Model& model = structure.model;
  const std::size_t peaks = structure.settings.plan.most_peaks();
  // Two layouts of A are compared and the longer one counts, so that the table starts behind
  // either; the added 1 steps past its last word.
  return 1 + std::max(through_sites(model, model.atoms.size() + peaks + 1),
                      through_batch_scales(model, structure.restraints) + resolution_bins);
}

void check_room_for_peaks(const RefinedStructure& structure) {
  constexpr std::size_t least_room = 5142;
  if (plane_cell_base(structure) + least_room > array_a) throw FatalError("ARRAY A TOO SMALL FOR PEAKLIST");
}

std::size_t through_section_sums(const Model& model, const MapGrid& grid, std::size_t pair_count) {
  const std::size_t statistics = 3 * model.atoms.size() + 14 * model.residue_table.size();
  const std::size_t before = statistics + 3 * grid.section_size();
  const std::size_t per_section = 2 * pair_count;
  // The division drops a section that would fit only in part: 1000 pairs take 2000 words per
  // section, so 7500 spare words hold 3.
  const std::size_t sections_that_fit = (array_b - before - 1) / per_section;
  return before + per_section * std::min(sections_that_fit, static_cast<std::size_t>(grid.sections.count));
}

}  // namespace korvan::words
