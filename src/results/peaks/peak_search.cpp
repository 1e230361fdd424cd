/*
 * Finds the extrema of a map section by section, relates each to the atoms near it, and keeps the
 * strongest in a list sorted by decreasing magnitude. Sections may be worked on in parallel,
 * because the surroundings of an extremum depend only on the model and the densities. The
 * collector, in contrast, depends on what it has already taken, so it receives the candidates one
 * section at a time and in order. An extremum ends up on an atom, on the site of a listed peak, or
 * as a new entry of the list.
 */
#include "results/peaks/peak_search.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/site_grid.h"
#include "results/peaks/nearest_site.h"
#include "run/numbers.h"

namespace korvan {
namespace {

// In Å. It limits the search for watched atoms and, when the model has a residue table, sets the
// reach of the grid that finds them.
constexpr double watching_distance = 2;

struct Candidate {
  Peak peak;
  double strength = 0;  ///< the height, or its magnitude when holes are listed too
  NearestSite atom_on_site;
  NearestSite watched_atom;
};

std::vector<Fractional> atom_positions(const Model& model) {
  std::vector<Fractional> positions;
  for (const AtomRecord& atom : model.atoms) positions.push_back(atom.position());
  return positions;
}

/// Relates extrema to the atoms, which does not depend on the peaks found before them.
class AtomSurroundings {
 public:
  AtomSurroundings(const Model& model, const AtomDensities& densities)
      : model_(model),
        densities_(densities),
        tolerance_(coincidence_tolerance(model.cell)),
        positions_(atom_positions(model)),
        grid_(model.cell, positions_,
              model.residue_table.empty() ? std::sqrt(tolerance_) : watching_distance) {}

  Candidate candidate(const Peak& peak, double strength) const {
    // Each search starts with its limit as the distance and with no site. An atom beyond the limit
    // is refused, while one exactly at it is accepted, since an empty site compares less than any
    // index.
    Candidate found = {peak, strength, {tolerance_}, {squared(watching_distance)}};
    // A negative strength means a hole while only peaks are listed. It needs no atoms: it still
    // counts for the deepest hole, but without a site and below the least threshold of 0 it cannot
    // enter the list.
    if (strength < 0) return found;
    for (const SymmetryOperator& op : model_.symmetry.operations()) {
      const Fractional image = op(peak.position);
      grid_.for_each_candidate(image, [&](AtomIndex atom) {
        const double squared_distance = model_.cell.squared_lattice_distance(image - positions_[atom]);
        found.atom_on_site.offer(atom, squared_distance);
        if (densities_[atom]) found.watched_atom.offer(atom, squared_distance);
      });
    }
    return found;
  }

 private:
  // The model and the densities are held by reference and must outlive this object.
  const Model& model_;
  const AtomDensities& densities_;
  double tolerance_;
  // Must stay declared before the grid, which is constructed from it.
  std::vector<Fractional> positions_;
  SiteGrid grid_;
};

/// Takes the candidates in the order of the grid, which settles ties.
class PeakCollector {
 public:
  PeakCollector(const Model& model, std::size_t capacity) : model_(model), capacity_(capacity) {
    results_.heights_on_atoms.resize(model.atoms.size());
    results_.heights_near_atoms.resize(model.atoms.size());
  }

  void enter(const Candidate& candidate) {
    const Peak& peak = candidate.peak;
    // The comparisons are strict, so of equal extremes the first in grid order stays.
    if (!results_.highest || peak.height > results_.highest->height) results_.highest = peak;
    if (!results_.deepest || peak.height < results_.deepest->height) results_.deepest = peak;
    if (const std::optional<AtomIndex> atom = candidate.watched_atom.site) {
      // The heights start at 0, so a hole near a watched atom leaves its entry unchanged.
      results_.heights_near_atoms[*atom] = std::max(results_.heights_near_atoms[*atom], peak.height);
    }
    // An extremum on an atom goes on however weak it is, because it competes with the height
    // recorded for that atom and not with the end of the list.
    if (candidate.atom_on_site.site || candidate.strength >= weakest_to_list()) enter_at_its_site(candidate);
  }

  // Moves the results out, so it must be the last call.
  PeakResults take_results() { return std::move(results_); }

 private:
  /// PLAN 0.5 to 0.9 draws a map but lists no peak.
  double weakest_to_list() const {
    // While there is room, anything of non-negative strength may enter. With a capacity of 0 the
    // list stays empty and the threshold is infinite, so only extrema on atoms go further.
    if (results_.peaks.size() < capacity_) return 0;
    return results_.peaks.empty() ? std::numeric_limits<double>::infinity()
                                  : std::abs(results_.peaks.back().height);
  }

  /// A site keeps the strongest of the extrema that fall on it.
  void enter_at_its_site(const Candidate& candidate) {
    std::vector<Peak>& peaks = results_.peaks;
    if (const std::optional<std::size_t> listed = listed_peak_on_site(candidate)) {
      // The weaker of two extrema on one site is dropped, and of equal ones the earlier stays. A
      // stronger newcomer is inserted afresh to keep the order: in 5, 3, 2 a candidate of 4 on the
      // site of the 2 gives 5, 4, 3.
      if (std::abs(peaks[*listed].height) >= candidate.strength) return;
      peaks.erase(peaks.begin() + static_cast<std::ptrdiff_t>(*listed));
    } else if (const std::optional<AtomIndex> atom = candidate.atom_on_site.site) {
      double& height = results_.heights_on_atoms[*atom];
      // Magnitudes are compared but the sign is kept: when holes are listed, -3 replaces 2.
      if (std::abs(height) < candidate.strength) height = candidate.peak.height;
      return;
    }
    // A newcomer goes before its equals. In a full list of 5, 3, 3 another 3 enters in second
    // place and the last 3 is dropped.
    const auto stronger = [&](const Peak& peak) { return std::abs(peak.height) > candidate.strength; };
    peaks.insert(std::ranges::partition_point(peaks, stronger), candidate.peak);
    if (peaks.size() > capacity_) peaks.pop_back();
  }

  /// The peak of the list that coincides with the candidate, unless an atom is nearer.
  std::optional<std::size_t> listed_peak_on_site(const Candidate& candidate) const {
    // The search starts from the distance of the atom on the site, or from the tolerance when
    // there is none, so a listed peak must be at least as near as the atom to be chosen.
    NearestSite nearest = {candidate.atom_on_site.squared_distance};
    // Two points a distance r apart differ in x by at most r times a*. This rejects most pairs
    // before the costlier distance is worked out. With r = 0.5 and a* = 0.1 the reach is 0.05, and
    // a difference of 0.97 passes because it is -0.03 from a whole cell.
    const double reach_along_a = std::sqrt(nearest.squared_distance) * model_.cell.reciprocal_edges().x();
    for (const SymmetryOperator& op : model_.symmetry.operations()) {
      const Fractional image = op(candidate.peak.position);
      for (std::size_t i = 0; i < results_.peaks.size(); ++i) {
        const Fractional& position = results_.peaks[i].position;
        const double along_a = image.x() - position.x();
        if (std::abs(along_a - std::rint(along_a)) > reach_along_a) continue;
        nearest.offer(i, model_.cell.squared_lattice_distance(image - position));
      }
    }
    return nearest.site;
  }

  const Model& model_;
  std::size_t capacity_;
  PeakResults results_;
};

}  // namespace

PeakResults search_peaks(const Model& model, const Settings& settings, const DensityMap& map,
                         const AtomDensities& densities) {
  const bool list_holes = settings.fmap.code < 0;
  const AtomSurroundings surroundings(model, densities);
  PeakCollector collector(model, settings.plan.most_peaks());

#pragma omp parallel for ordered schedule(dynamic) if (map.worth_threads())
  // The first and last sections are left out, since extrema are sought only in inner ones.
  for (int section = 1; section < map.grid.sections.count - 1; ++section) {
    std::vector<Candidate> candidates;
    for (const Peak& peak : extrema_of_section(model, map, section)) {
      candidates.push_back(surroundings.candidate(peak, list_holes ? std::abs(peak.height) : peak.height));
    }
#pragma omp ordered
    // The ordered block runs for one section at a time, in their sequence. That protects the
    // collector without a lock and makes ties independent of the number of threads.
    for (const Candidate& candidate : candidates) collector.enter(candidate);
  }
  return collector.take_results();
}

}  // namespace korvan
