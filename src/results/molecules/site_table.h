#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/settings.h"
#include "results/peaks/peak_search.h"
#include "run/fatal_error.h"

namespace korvan {

/// An atom or a peak as a building block of molecules.
struct Site : Peak {
  std::string label;
  bool is_atom = false;
  bool carbon = false;
  bool hydrogen_like = false;  ///< starts no molecule and is not drawn
  double radius = 0;
  std::optional<int> molecule;  ///< 1 to last_molecule

  bool atom_or_peak_of(double least_height) const { return is_atom || height >= least_height; }
};

/// The atoms, then the peaks.
using SiteTable = std::vector<Site>;

/// It takes whatever is left when the numbers run out.
constexpr int last_molecule = 99;

/// Peaks are labelled by their numbers and have the radius of the first scattering type.
SiteTable site_table(const Model& model, const Plan& plan, const PeakResults& found);

/// The distances, in Å, up to which PLAN takes two sites as bonded or as in contact.
class BondLimits {
 public:
  explicit BondLimits(const Plan& plan) : d1_(plan.d1), d2_(std::max(plan.d1, std::abs(plan.d2))) {}

  double bond(const Site& a, const Site& b) const { return d1_ + a.radius + b.radius; }
  double contact(const Site& from, const Site& to) const;

  /// Whether a contact beyond the bond limit is of interest: none with carbon, between two hydrogen atoms or
  /// to a weak peak is.
  static bool long_contact_counts(const Site& from, const Site& to);

  /// No bond or contact in this table is longer.
  double longest_bond(const SiteTable& sites) const { return d1_ + 2 * largest_radius(sites); }
  double longest_contact(const SiteTable& sites) const { return d2_ + 2 * largest_radius(sites); }

 private:
  static double largest_radius(const SiteTable& sites);

  double d1_;
  double d2_;
};

/// Whether two positions are the same, without any lattice translation.
inline bool same_position(const Fractional& a, const Fractional& b) { return (a - b).lpNorm<1>() < 0.001; }

FatalError no_memory_for_plan();

}  // namespace korvan
