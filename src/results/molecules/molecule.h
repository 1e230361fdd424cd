#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/model.h"
#include "results/molecules/site_table.h"

namespace korvan {

/// A site of a molecule, or an image of any site that is bonded to the molecule or in contact with it.
struct Member {
  const Site* site = nullptr;
  SymmetryOperator op;  ///< takes the site to the position
  Fractional position;
  Cartesian cartesian;
  int image_code = 0;  ///< the images are numbered from 1
  double depth = 0;    ///< in a drawing: the height above the lowest member, in inches
};

struct Molecule {
  int number = 0;
  std::vector<Member> members;  ///< its own sites in the order of the table, then the images
  std::size_t site_count = 0;

  std::span<const Member> own_sites() const { return std::span(members).first(site_count); }
  std::span<const Member> images() const { return std::span(members).subspan(site_count); }
};

/// The sites of molecule `number`, with the images that complete and surround it.
Molecule complete_molecule(int number, const SiteTable& sites, const Model& model, const BondLimits& limits);

}  // namespace korvan
