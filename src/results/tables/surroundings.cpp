/*
 * Finds the symmetry images of chosen atoms near a point. The constructor applies the symmetry
 * operators to the atoms once and puts the resulting sites into a grid. A search takes candidates
 * from that grid, moves them next to the centre, filters them by PART and distance, and finally
 * merges coinciding images and sorts the rest by distance.
 */
#include "results/tables/surroundings.h"

#include <algorithm>

#include "model/word_count.h"

namespace korvan {
namespace {

constexpr std::size_t most_images = words::vector - 2;

std::vector<Fractional> images_of(const Model& model, std::span<const AtomIndex> atoms) {
  std::vector<Fractional> images;
  for (const AtomIndex atom : atoms) {
    // The operators run fastest, and around() relies on this to split a site number: with 4
    // operators, site 9 is operator 1 of atom 2 in the list.
    for (const SymmetryOperator& op : model.symmetry.operations()) images.push_back(op(model.position(atom)));
  }
  return images;
}

// The grid has a single reach, so it takes that of the largest atom; around() then applies the
// limit of the atom at hand.
double longest_reach(const Model& model, std::span<const AtomIndex> atoms, double margin) {
  double reach = margin;
  for (const AtomIndex atom : atoms) {
    reach = std::max(reach, margin + model.type_of(model.atoms[atom]).covalent_radius);
  }
  return reach;
}

int part_of(const Model& model, AtomIndex atom) { return std::abs(model.atoms[atom].part); }

/// By distance, with only the first of those that coincide within one PART.
std::vector<NearbyImage> distinct_nearest(const Model& model, std::span<const NearbyImage> images) {
  std::vector<NearbyImage> nearest;
  for (const NearbyImage& image : images) {
    const auto coincides = [&](const NearbyImage& other) {
      return part_of(model, other.atom) == part_of(model, image.atom) &&
             model.cell.squared_length(other.position - image.position) < 0.01;
    };
    // The limit of 0.01 is a square, so images less than 0.1 apart coincide, such as those of an
    // atom on a symmetry element. The first to arrive is kept, which makes the order of the input
    // matter.
    if (std::ranges::any_of(nearest, coincides)) continue;
    nearest.insert(std::ranges::upper_bound(nearest, image.distance, {}, &NearbyImage::distance), image);
    // The list is sorted at this point, so the image dropped when it is full is the farthest.
    if (nearest.size() > most_images) nearest.pop_back();
  }
  return nearest;
}

}  // namespace

// The members are initialised in the order of their declaration: the sites are made from atoms_,
// because `atoms` has been moved from, and the grid from the sites.
Surroundings::Surroundings(const Model& model, std::vector<AtomIndex> atoms, double margin)
    : model_(model),
      atoms_(std::move(atoms)),
      margin_(margin),
      sites_(images_of(model, atoms_)),
      grid_(model.cell, sites_, longest_reach(model, atoms_, margin)) {}

std::vector<NearbyImage> Surroundings::around(const Fractional& centre, AtomIndex viewer,
                                              double least_distance) const {
  const std::size_t operation_count = model_.symmetry.operations().size();
  std::vector<NearbyImage> images;
  grid_.for_each_candidate(centre, [&](std::size_t site) {
    const AtomIndex atom = atoms_[site / operation_count];
    if (atom == viewer || !compatible_parts(part_of(model_, atom), part_of(model_, viewer))) return;
    const Fractional offset = nearest_lattice_difference(sites_[site] - centre);
    const double distance = model_.cell.orthogonalize(offset).norm();
    const double limit = margin_ + model_.type_of(model_.atoms[atom]).covalent_radius;
    if (distance >= least_distance && distance <= limit) {
      // The position is rebuilt from the centre and the offset, so it may lie in another cell than
      // the stored site.
      images.push_back({atom, site % operation_count, centre + offset, distance});
    }
  });
  // Puts the candidates in a fixed order, whatever the grid delivers, so that of coinciding images
  // the lowest atom and operator survive.
  std::ranges::sort(images, {},
                    [](const NearbyImage& image) { return std::pair(image.atom, image.operation); });
  return distinct_nearest(model_, images);
}

}  // namespace korvan
