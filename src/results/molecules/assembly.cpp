/*
 * Sorts sites into molecules by growing each one along its bonds. Lists of bonded sites, made once
 * over the symmetry images, say which sites may join; joining then looks for an image that fits,
 * moves a peak there and leaves an atom in place. Molecules with preset numbers grow first. After
 * that, each site still free and not hydrogen-like starts a molecule, which grows until no more
 * sites join.
 */
#include "results/molecules/assembly.h"

#include <algorithm>

#include "model/site_grid.h"
#include "model/word_count.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The images of `position`, those that coincide taken once.
std::vector<Fractional> distinct_images(const Model& model, const Fractional& position) {
  // This is a squared distance in Å², and lattice translations do not count as a difference. A
  // site on an inversion centre is thus given one image by the two operations, not two.
  const double tolerance = coincidence_tolerance(model.cell);
  std::vector<Fractional> images;
  for (const SymmetryOperator& op : model.symmetry.operations()) {
    const Fractional image = op(position);
    const auto coincides = [&](const Fractional& earlier) {
      return model.cell.squared_lattice_distance(earlier - image) < tolerance;
    };
    if (std::ranges::none_of(images, coincides)) images.push_back(image);
  }
  return images;
}

/// By site: the sites that are bonded to one of its images, in ascending order. Moving a site to another of
/// its images changes nothing in this.
std::vector<std::vector<std::size_t>> bonded_sites(const SiteTable& sites, const Model& model,
                                                   const BondLimits& limits) {
  std::vector<Fractional> positions;
  for (const Site& site : sites) positions.push_back(site.position);
  const SiteGrid grid(model.cell, positions, limits.longest_bond(sites));

  std::vector<std::vector<std::size_t>> bonded(sites.size());
  std::size_t bond_count = 0;
  for (std::size_t j = 0; j < sites.size(); ++j) {
    std::vector<std::size_t> found;
    for (const Fractional& image : distinct_images(model, positions[j])) {
      grid.for_each_candidate(image, [&](std::size_t k) {
        const double squared_distance = model.cell.squared_lattice_distance(image - positions[k]);
        if (squared_distance <= squared(limits.bond(sites[j], sites[k]))) found.push_back(k);
      });
    }
    // Several images of j can be bonded to the same k, hence the removal of repeats. The ascending
    // order matters as well: grow takes the first unassigned entry to be the lowest.
    std::ranges::sort(found);
    std::ranges::unique_copy(found, std::back_inserter(bonded[j]));
    bond_count += bonded[j].size();
    // The limit holds for the entries of all lists together, not for those of one site.
    if (bond_count > words::array_b) throw no_memory_for_plan();
  }
  return bonded;
}

class Assembler {
 public:
  Assembler(SiteTable& sites, const Model& model, const Settings& settings, TextFile& listing)
      : sites_(sites),
        model_(model),
        limits_(settings.plan),
        bonded_(bonded_sites(sites, model, limits_)),
        listing_(listing),
        lists_steps_(settings.detail() >= 3) {}

  MoleculeCounts run() {
    if (lists_steps_) {
      listing_.line("\n\n Unique Molecule Assembly\n");
      listing_.line(" Atom      Mole  Peak     x        y        z     Bonded to\n");
    }
    // Preset members are counted here, except hydrogen-like ones; sites that join later are
    // counted by add.
    for (const Site& site : sites_) {
      if (site.molecule && !site.hydrogen_like) ++counts_[*site.molecule];
    }
    if (!counts_.empty()) grow();
    // The table has atoms before peaks, so atoms are the first to become seeds. Each molecule is
    // fully grown before the next seed is looked for.
    for (Site& seed : sites_) {
      if (seed.molecule || seed.hydrogen_like) continue;
      add(seed, free_number(), "new molecule");
      grow();
    }
    return counts_;
  }

 private:
  // Fills the lowest gap: with 1, 2 and 4 in use it gives 3. Once 1 to 98 are taken it gives 99
  // every time, and all further seeds share that number.
  int free_number() const {
    int number = 1;
    while (number < last_molecule && counts_.contains(number)) ++number;
    return number;
  }

  /// Whenever a site joins, the scan steps back to the first unassigned site that it may draw in.
  void grow() {
    for (std::size_t next = 0; next < sites_.size();) {
      const std::size_t j = next++;
      if (sites_[j].molecule || !join_a_neighbour(j)) continue;
      // If site 5 has joined and site 2 on its list is still free, the scan goes back from 6 to 2.
      // Each step back follows the assignment of a site, so the loop ends.
      const auto waiting =
          std::ranges::find_if(bonded_[j], [&](std::size_t k) { return !sites_[k].molecule; });
      if (waiting != bonded_[j].end()) next = std::min(next, *waiting);
    }
  }

  // The first neighbour in table order that has a molecule and a fitting position decides the
  // number. The position is set before add is called, because add prints it.
  bool join_a_neighbour(std::size_t j) {
    Site& site = sites_[j];
    for (const std::size_t k : bonded_[j]) {
      if (!sites_[k].molecule) continue;
      if (const std::optional<Fractional> position = bonded_position(site, sites_[k])) {
        site.position = *position;
        add(site, *sites_[k].molecule, sites_[k].label);
        return true;
      }
    }
    return false;
  }

  /// Where `site` is bonded to `neighbour`: for an atom only its own position will do.
  std::optional<Fractional> bonded_position(const Site& site, const Site& neighbour) const {
    for (const Fractional& image :
         site.is_atom ? std::vector{site.position} : distinct_images(model_, site.position)) {
      const Fractional offset = nearest_lattice_difference(image - neighbour.position);
      if (model_.cell.squared_length(offset) > squared(limits_.bond(site, neighbour))) continue;
      if (!site.is_atom) return Fractional(neighbour.position + offset);
      // An atom at x = 0.95 with a neighbour at 0.05 has a nearest difference of -0.10, which
      // leads to -0.05. That is a lattice translation away from the atom, so this bond does not
      // let it join.
      if (same_position(neighbour.position + offset, site.position)) return site.position;
    }
    return std::nullopt;
  }

  void add(Site& site, int molecule, std::string_view reason) {
    site.molecule = molecule;
    ++counts_[molecule];
    if (!lists_steps_) return;
    listing_.line(" {}{}{}{}   {}", A<8>(site.label), I<4>(molecule), F<7, 2>(site.height),
                  F<9, 5>(site.position), reason);
  }

  SiteTable& sites_;
  const Model& model_;
  BondLimits limits_;
  // Must stay declared after limits_, which its initialiser reads.
  std::vector<std::vector<std::size_t>> bonded_;
  TextFile& listing_;
  bool lists_steps_;
  MoleculeCounts counts_;
};

}  // namespace

MoleculeCounts assemble_molecules(SiteTable& sites, const Model& model, const Settings& settings,
                                  TextFile& listing) {
  return Assembler(sites, model, settings, listing).run();
}

}  // namespace korvan
