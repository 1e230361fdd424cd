/*
 * Builds the common table of atoms and peaks and sets the distance limits by which they are
 * linked. Other code relies on the order, atoms first and then peaks, each in the order of its
 * source.
 */
#include "results/molecules/site_table.h"

#include "model/labels.h"

namespace korvan {
namespace {

constexpr double weak_peak = 0.8;
constexpr double hydrogen_radius_limit = 0.4;

}  // namespace

SiteTable site_table(const Model& model, const Plan& plan, const PeakResults& found) {
  SiteTable sites;
  const auto add = [&](const Peak& peak, std::string label, const ScatteringType& type) -> Site& {
    Site site = {peak, std::move(label)};
    site.radius = type.covalent_radius;
    // A negative d2 turns this off for all sites, so hydrogen atoms then start molecules and are
    // drawn like others.
    site.hydrogen_like = plan.d2 >= 0 && site.radius < hydrogen_radius_limit;
    return sites.emplace_back(std::move(site));
  };

  for (AtomIndex index = 0; index < model.atoms.size(); ++index) {
    const AtomRecord& atom = model.atoms[index];
    Site& site = add({atom.position(), found.heights_on_atoms[index], atom.occupancy()},
                     plain_label(atom.name, atom.residue_number), model.type_of(atom));
    site.is_atom = true;
    site.carbon = model.type_of(atom).name == "C";
    // Without a positive number the site stays free for assembly; a number such as 120 becomes 99.
    if (atom.mole_number > 0) site.molecule = std::min(atom.mole_number, last_molecule);
  }
  for (std::size_t i = 0; i < found.peaks.size(); ++i) {
    add(found.peaks[i], std::to_string(i + 1), model.scattering_types.front());
  }
  return sites;
}

// Only `from` is tested. A weak peak reaches no further than a bond; with d1 = 0.5, d2 = 1.2 and
// radii adding up to 1.4, the limits are 1.9 for it and 2.6 for other sites.
double BondLimits::contact(const Site& from, const Site& to) const {
  return (from.atom_or_peak_of(weak_peak) ? d2_ : d1_) + from.radius + to.radius;
}

// Two radii of 0.3 add up to 0.6, below 0.8, and are refused; 0.3 and 0.7 pass. Peaks are never
// flagged as carbon, whatever the first scattering type.
bool BondLimits::long_contact_counts(const Site& from, const Site& to) {
  return to.atom_or_peak_of(weak_peak) && !from.carbon && !to.carbon &&
         from.radius + to.radius >= 2 * hydrogen_radius_limit;
}

// Twice this value is at least the sum of any two radii, which the search grids depend on; an
// empty table gives 0.
double BondLimits::largest_radius(const SiteTable& sites) {
  double largest = 0;
  for (const Site& site : sites) largest = std::max(largest, std::abs(site.radius));
  return largest;
}

FatalError no_memory_for_plan() { return FatalError("NOT ENOUGH MEMORY FOR PLAN"); }

}  // namespace korvan
