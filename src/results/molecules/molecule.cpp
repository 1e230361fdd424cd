/*
 * Gathers a molecule's own sites and then the symmetry images around them. Own sites that are
 * atoms or strong enough peaks serve as anchors; every site of the table, whatever its molecule,
 * is put through all operations, and its images near an anchor are added. The members point into
 * the site table, which must outlive the molecule and not be resized.
 */
#include "results/molecules/molecule.h"

#include <algorithm>

#include "model/site_grid.h"
#include "model/word_count.h"
#include "results/maps/map_memory.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// The order of the arguments matters: the contact limit depends on the strength of `from`, the
// rule for long contacts on that of `to`.
bool is_bond_or_contact(const BondLimits& limits, const Site& from, const Site& to, double squared_distance) {
  return squared_distance <= squared(limits.contact(from, to)) &&
         (squared_distance < squared(limits.bond(from, to)) || BondLimits::long_contact_counts(from, to));
}

// The position alone decides, so images of two different sites at one place count as one.
bool has_image_at(const Molecule& molecule, const Fractional& position) {
  // A repeat is nearly always of the site at hand, whose images are the last.
  const std::span<const Member> images = molecule.images();
  return std::any_of(images.rbegin(), images.rend(),
                     [&](const Member& image) { return same_position(image.position, position); });
}

void add_image(Molecule& molecule, const Site& site, const SymmetryOperator& op, const Fractional& position,
               const UnitCell& cell) {
  // A site of the molecule is already a member where it stands, but its images elsewhere are
  // wanted.
  if (site.molecule == molecule.number && same_position(position, site.position)) return;
  if (has_image_at(molecule, position)) return;
  // The code is worked out before the member goes in, so the first image gets 1. Own sites keep 0,
  // by which they are told apart.
  molecule.members.push_back({&site, op.mapping(site.position, position), position,
                              cell.orthogonalize(position), static_cast<int>(molecule.images().size()) + 1});
}

}  // namespace

Molecule complete_molecule(int number, const SiteTable& sites, const Model& model, const BondLimits& limits) {
  constexpr double weakest_anchor = 1;
  constexpr std::size_t spare_words = 51;
  Molecule molecule = {number};
  std::vector<const Site*> anchors;
  std::vector<Fractional> anchor_positions;
  for (const Site& site : sites) {
    if (site.molecule != number) continue;
    molecule.members.push_back({&site, {}, site.position, model.cell.orthogonalize(site.position)});
    if (!site.atom_or_peak_of(weakest_anchor)) continue;
    anchors.push_back(&site);
    anchor_positions.push_back(site.position);
  }
  // Has to be set before the first add_image, since images() starts at this count.
  molecule.site_count = molecule.members.size();

  const SiteGrid grid(model.cell, anchor_positions, limits.longest_contact(sites));
  for (const Site& site : sites) {
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      const Fractional image = op(site.position);
      for (const std::size_t k : grid.candidates(image)) {
        // Of all lattice translates of the image, the one nearest to the anchor is taken. Several
        // anchors may lead to the same place; add_image drops the repeats.
        const Fractional offset = nearest_lattice_difference(image - anchor_positions[k]);
        if (!is_bond_or_contact(limits, site, *anchors[k], model.cell.squared_length(offset))) continue;
        add_image(molecule, site, op, anchor_positions[k] + offset, model.cell);
      }
    }
    if (words::through_sites(model, sites.size() + molecule.images().size()) + spare_words > words::array_a) {
      throw no_memory_for_plan();
    }
  }
  return molecule;
}

}  // namespace korvan
