#pragma once

// The words that a map takes in the arrays A and B, for the size limits and the listing.

#include <cstddef>

#include "results/maps/map_grid.h"
#include "results/refined_structure.h"

namespace korvan::words {

/// An atom, a peak or a symmetry image of one.
constexpr std::size_t per_site = 9;

/// The words of A in use when it holds this many sites in place of the atoms.
std::size_t through_sites(const Model& model, std::size_t site_count);

/// The word of A at which the table of in-plane index pairs starts, behind the longest peak list that PLAN
/// allows.
std::size_t plane_cell_base(const RefinedStructure& structure);

/// Throws when too little of A is left behind the peak list.
void check_room_for_peaks(const RefinedStructure& structure);

/// The last word of B that the sums along the section axis take for this many index pairs.
std::size_t through_section_sums(const Model& model, const MapGrid& grid, std::size_t pair_count);

}  // namespace korvan::words
