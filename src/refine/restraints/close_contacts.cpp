/*
 * Looks for atoms that come closer to another atom, or to a symmetry image, than their two
 * elements allow. The atoms that can bump are gathered once, in the order of the atom table, and
 * their sites are put in a grid. Each atom is then taken through the symmetry operators, the grid
 * gives the candidates near every new image, and tests on distance, disorder, hydrogen groups and
 * bonds decide which pairs become contacts.
 */
#include "refine/restraints/close_contacts.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "model/site_grid.h"
#include "run/columns.h"
#include "run/fatal_error.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// In Å, and not to fall below the largest entry of `least_distances`, now 3.3, or contacts would
// be missed.
constexpr double search_radius = 3.4;
constexpr double same_site_distance = 0.1;
constexpr std::size_t neighbour_table_size = 50;

// The position of a name here is its row and column in `least_distances`, so both must change
// together.
constexpr std::array<std::string_view, 5> elements = {"O", "N", "C", "S", "H"};

/// In Å, by the element of the later and of the earlier atom; 0 where there is no limit.
constexpr double least_distances[elements.size()][elements.size()] = {
    {2.3, 2.5, 2.8, 3.0, 0.0},  //
    {2.5, 2.7, 3.0, 3.1, 0.0},  //
    {2.8, 3.0, 3.3, 3.2, 0.0},  //
    {3.0, 3.1, 3.3, 3.3, 0.0},  //
    {0.0, 0.0, 0.0, 0.0, 2.1},
};

/// An atom that can bump.
struct Candidate {
  AtomIndex atom = 0;
  std::size_t element = 0;
};

std::vector<Candidate> candidates_of(const Model& model) {
  std::vector<Candidate> candidates;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const auto element = std::find(elements.begin(), elements.end(), model.type_of(atom).name);
    if (element == elements.end() || atom.omitted || atom.occupancy() < 1e-4) continue;
    candidates.push_back({i, static_cast<std::size_t>(element - elements.begin())});
  }
  return candidates;
}

std::vector<Fractional> sites_of(const Model& model, const std::vector<Candidate>& candidates) {
  std::vector<Fractional> sites;
  sites.reserve(candidates.size());
  for (const Candidate& candidate : candidates) sites.push_back(model.position(candidate.atom));
  return sites;
}

// Atoms of two different parts, neither of them 0, never count as together. If one is in part 0
// the occupancies decide: 1.0 and 0.5 add up to 1.5 and pass, 0.5 and 0.5 stay below 1.1 and do
// not.
bool present_together(const AtomRecord& a, const AtomRecord& b) {
  if (a.part == 0 || b.part == 0) return a.occupancy() + b.occupancy() >= 1.1;
  return a.part == b.part && a.part > 0;
}

/// Hydrogen atoms with no other atom between them in the table belong to one group.
bool in_one_hydrogen_group(const Model& model, AtomIndex earlier, AtomIndex later) {
  // Needs `earlier` <= `later`; the other way round the loop is empty and the answer true.
  for (AtomIndex i = earlier; i <= later; ++i) {
    if (!model.is_hydrogen(model.atoms[i])) return false;
  }
  return true;
}

/// Whether the atom of `contact` is one or two bonds away from its partner.
bool is_bonded(const Model& model, const CloseContact& contact) {
  const Fractional image = contact.op(model.position(contact.atom));
  const auto at_image = [&](const Fractional& x) {
    return model.cell.distance(x, image) < same_site_distance;
  };
  // Across symmetry one atom can have several copies, so a copy must also lie at the image.
  const auto stands_for_atom = [&](AtomRef ref) {
    return model.source_index(ref) == contact.atom &&
           (!ref.is_copy() || !contact.across_symmetry || at_image(model.position(ref)));
  };
  return std::ranges::any_of(model.atoms[contact.partner].neighbours, [&](AtomRef middle) {
    if (stands_for_atom(middle)) return true;
    const std::vector<AtomRef>& beyond = model.source(middle).neighbours;
    if (!middle.is_copy()) return std::ranges::any_of(beyond, stands_for_atom);

    // The neighbours of a copy are the copies of its source's neighbours.
    const SymmetryOperator& op = model.equivalent_atoms[middle.index()].op;
    return std::ranges::any_of(beyond, [&](AtomRef ref) {
      return model.source_index(ref) == contact.atom && at_image(op(model.position(ref)));
    });
  });
}

class ContactSearch {
 public:
  ContactSearch(const Model& model, bool spare_bonded_images)
      : model_(model),
        spare_bonded_images_(spare_bonded_images),
        candidates_(candidates_of(model)),
        sites_(sites_of(model, candidates_)),
        grid_(model.cell, sites_, search_radius) {}

  std::vector<CloseContact> run() {
    std::vector<CloseContact> contacts;
    for (std::size_t current = 0; current < candidates_.size(); ++current) {
      images_.clear();
      for (const SymmetryOperator& op : model_.symmetry.operations()) {
        const Fractional image = op(sites_[current]);
        if (!take_image(image)) continue;
        // The first operator's image is always taken, as `images_` is empty then, and it stands
        // for the atom itself. This needs the identity to be the first operator, and the image to
        // be stored before the size is read.
        const bool across_symmetry = images_.size() > 1;
        // A pair is looked at from its later atom only: candidate 5 is compared with 0 to 4 as it
        // stands, but with 0 to 5 for its other images, since an atom can bump into its own image.
        fill_neighbour_table(image, across_symmetry ? current + 1 : current);
        for (const Neighbour& neighbour : neighbour_table_) {
          if (const auto contact = contact_with(neighbour, current, op, across_symmetry)) {
            contacts.push_back(*contact);
          }
        }
      }
    }
    return contacts;
  }

 private:
  struct Neighbour {
    std::size_t candidate = 0;
    Fractional to_image;
    double squared_distance = 0;
  };

  /// False for an image that site symmetry has given before.
  bool take_image(const Fractional& image) {
    for (const Fractional& taken : images_) {
      // Compared up to lattice translations: inversion takes a site at 1/2, 0, 0 to -1/2, 0, 0,
      // which is the same site one cell on and would give its contacts twice.
      if (model_.cell.squared_lattice_distance(image - taken) < squared(same_site_distance)) return false;
    }
    images_.push_back(image);
    return true;
  }

  /// With those of the first `partner_count` candidates that are near `image`, in their order.
  void fill_neighbour_table(const Fractional& image, std::size_t partner_count) {
    const UnitCell& cell = model_.cell;
    neighbour_table_.clear();
    grid_.for_each_candidate(image, [&](std::size_t partner) {
      if (partner >= partner_count) return;
      const Fractional to_image = nearest_lattice_difference(image - sites_[partner]);
      const double squared_distance = cell.squared_length(to_image);
      // The second condition is not implied by the first in an oblique cell: at 120° components of
      // 3.6 and 1.8 Å along the first two edges make a vector of only 3.12 Å, and such an image is
      // left out.
      if (squared_distance <= squared(search_radius) &&
          to_image.cwiseProduct(cell.edges()).head<2>().lpNorm<Eigen::Infinity>() <= search_radius) {
        neighbour_table_.push_back({partner, to_image, squared_distance});
      }
    });
    if (neighbour_table_.size() > neighbour_table_size) {
      throw FatalError(
          fmt::format(" error ntbl,maxtbl{}{}\nerror! increase maxtbl to at least ntbl and recompile",
                      I<12>(neighbour_table_.size()), I<12>(neighbour_table_size)),
          FatalError::Ending::console_only);
    }
    std::ranges::sort(neighbour_table_, {}, &Neighbour::candidate);
  }

  std::optional<CloseContact> contact_with(const Neighbour& neighbour, std::size_t current,
                                           const SymmetryOperator& op, bool across_symmetry) const {
    const auto [atom, element] = candidates_[current];
    const auto [partner, partner_element] = candidates_[neighbour.candidate];
    const double least_distance = least_distances[element][partner_element];
    if (least_distance == 0 || neighbour.squared_distance > squared(least_distance)) return std::nullopt;
    if (!present_together(model_.atoms[atom], model_.atoms[partner])) return std::nullopt;
    // Applies to the atoms as listed, where the partner comes earlier in the table; hydrogen atoms
    // can still bump into images.
    if (!across_symmetry && in_one_hydrogen_group(model_, partner, atom)) return std::nullopt;

    // The difference was reduced by lattice translations, so the image is rebuilt beside the
    // partner and the stored operator leads to just that place.
    const Fractional image = sites_[neighbour.candidate] + neighbour.to_image;
    const CloseContact contact{partner, atom, op.mapping(sites_[current], image), across_symmetry,
                               least_distance};
    if ((!across_symmetry || spare_bonded_images_) && is_bonded(model_, contact)) return std::nullopt;
    return contact;
  }

  const Model& model_;
  bool spare_bonded_images_;
  // The order of declaration matters: the sites are built from the candidates and the grid from
  // the sites.
  std::vector<Candidate> candidates_;
  std::vector<Fractional> sites_;  ///< of the candidates
  SiteGrid grid_;
  std::vector<Fractional> images_;  ///< of the atom whose turn it is
  std::vector<Neighbour> neighbour_table_;
};

}  // namespace

std::vector<CloseContact> find_close_contacts(const Model& model, bool spare_bonded_images) {
  return ContactSearch(model, spare_bonded_images).run();
}

}  // namespace korvan
