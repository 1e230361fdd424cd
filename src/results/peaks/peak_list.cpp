#include "results/peaks/peak_list.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/labels.h"
#include "model/site_grid.h"
#include "model/word_count.h"
#include "results/peaks/distance_list.h"
#include "results/peaks/peak_lines.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

constexpr std::size_t listed_atoms = 4;
constexpr double contact_limit = 4;  ///< in Å: for hydrogen bonds of water, and for the listed pairs of peaks

using AtomDistances = DistanceList<AtomIndex>;
using PeakDistances = DistanceList<std::pair<std::size_t, std::size_t>>;

/// An atom as the search for water sees it. Its element is taken from the first letter of its name.
struct Neighbour {
  Fractional position;
  bool hydrogen = false;
  bool polar = false;
  bool half_on_special_position = false;  ///< leaves room for half a water molecule close by
};

struct ListedPeak {
  Peak peak;  ///< the image next to its nearest atom
  AtomDistances nearest_atoms{listed_atoms, std::numeric_limits<double>::infinity()};
  bool water = false;
  bool half_occupied = false;
};

std::vector<Neighbour> neighbours_of(const Model& model) {
  std::vector<Neighbour> neighbours;
  for (const AtomRecord& atom : model.atoms) {
    const bool half_on_special_position =
        atom.part == 0 && atom.occupancy() < 0.6 &&
        model.symmetry.site_symmetry_count(model.cell, atom.position(), 0.1) > 1;
    neighbours.push_back({atom.position(), atom.name[0] == 'H', atom.name[0] == 'O' || atom.name[0] == 'N',
                          half_on_special_position});
  }
  return neighbours;
}

/// A peak may be water when it can form a hydrogen bond, with no polar atom within d1 and no other within d2.
ListedPeak relate_to_atoms(const Peak& peak, const Model& model, std::span<const Neighbour> atoms,
                           const Plan& plan) {
  ListedPeak listed = {peak};
  bool hydrogen_bond = false;
  bool too_close = false;
  for (const SymmetryOperator& op : model.symmetry.operations()) {
    const Fractional image = op(peak.position);
    for (AtomIndex index = 0; index < atoms.size(); ++index) {
      const Neighbour& atom = atoms[index];
      const Fractional offset = nearest_lattice_difference(image - atom.position);
      const double squared_distance = model.cell.squared_length(offset) + AtomDistances::margin;
      if (atom.half_on_special_position && squared_distance < squared(plan.d1)) {
        listed.half_occupied = true;
      } else if (!atom.hydrogen) {
        hydrogen_bond |= atom.polar && squared_distance < squared(contact_limit);
        too_close |= squared_distance < squared(atom.polar ? plan.d1 : plan.d2);
      }
      if (listed.nearest_atoms.offer(squared_distance, index)) listed.peak.position = atom.position + offset;
    }
  }
  listed.water = hydrogen_bond && !too_close;
  return listed;
}

std::vector<ListedPeak> relate_to_atoms(std::span<const Peak> peaks, const Model& model, const Plan& plan) {
  constexpr std::size_t fewest_distances_for_threads = 100'000;
  const std::vector<Neighbour> atoms = neighbours_of(model);
  const std::size_t distance_count = peaks.size() * atoms.size() * model.symmetry.operations().size();
  std::vector<ListedPeak> listed(peaks.size());
#pragma omp parallel for schedule(dynamic) if (distance_count >= fewest_distances_for_threads)
  for (std::size_t i = 0; i < peaks.size(); ++i) listed[i] = relate_to_atoms(peaks[i], model, atoms, plan);
  return listed;
}

void list_peaks(TextFile& listing, const Model& model, std::span<const ListedPeak> peaks) {
  listing.line("\n\n Fourier peaks appended to .res file\n");
  listing.line(
      "              x       y       z       sof     U      Peak   Distances to nearest"
      " atoms (including symmetry equivalents)\n");
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    std::string distances;
    for (const AtomDistances::Entry& entry : peaks[i].nearest_atoms.entries()) {
      const AtomRecord& atom = model.atoms[entry.sites];
      distances += fmt::format("  {} {}", without_blanks(F<8, 2>(entry.distance())),
                               plain_label(atom.name, atom.residue_number));
    }
    listing.line(" {} {}", q_peak_line(i, peaks[i].peak, peaks[i].peak.occupancy), distances);
  }
}

/// A peak too near to a water molecule cannot be another, unless both are half occupied.
void give_way(ListedPeak& peak, const ListedPeak& water) {
  peak.half_occupied = water.half_occupied;
  if (!peak.half_occupied) peak.water = false;
}

/// Finds the shortest distances between peaks. Later peaks within d1 of a water molecule give way to it, and
/// so does the molecule itself when one of its images is that near.
PeakDistances relate_to_each_other(std::span<ListedPeak> peaks, const Model& model, const Plan& plan) {
  constexpr double same_site = 0.01;
  std::vector<Fractional> positions;
  for (const ListedPeak& listed : peaks) positions.push_back(listed.peak.position);
  const SiteGrid grid(model.cell, positions, std::max(contact_limit, std::abs(plan.d1)));

  PeakDistances distances(words::vector - 2, squared(contact_limit));
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      const Fractional image = op(positions[i]);
      for (const std::size_t j : grid.candidates(image)) {
        if (j < i) continue;
        const double squared_distance = model.cell.squared_lattice_distance(image - positions[j]);
        if (j == i && squared_distance < same_site) continue;
        if (peaks[i].water && squared_distance <= squared(plan.d1)) give_way(peaks[j], peaks[i]);
        distances.offer(squared_distance, {i, j});
      }
    }
  }
  return distances;
}

void list_peak_distances(TextFile& listing, const PeakDistances& distances) {
  constexpr std::size_t per_line = 7;
  const std::vector<PeakDistances::Entry>& entries = distances.entries();
  if (entries.empty()) {
    listing.line("\n No peaks closer than 4 Angstroms to each other");
    return;
  }
  listing.line("\n Shortest distances between peaks (including symmetry equivalents)\n");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto [first, second] = entries[i].sites;
    listing.write(I<7>(first + 1) + I<4>(second + 1) + F<6, 2>(entries[i].distance()));
    if ((i + 1) % per_line == 0 || i + 1 == entries.size()) listing.write("\n");
  }
}

/// The coordinate file numbers these waters on from the largest residue number that it or the model uses.
void write_water(Job& job, const Model& model, const Settings& settings, int largest_pdb_residue_number,
                 std::span<const ListedPeak> peaks) {
  std::size_t serial = model.atoms.size();
  int residue_number = largest_pdb_residue_number;
  for (const AtomRecord& atom : model.atoms) residue_number = std::max(residue_number, atom.residue_number);

  for (std::size_t i = 0; i < peaks.size(); ++i) {
    if (!peaks[i].water) continue;
    const Peak& peak = peaks[i].peak;
    const double occupancy = peak.occupancy * (peaks[i].half_occupied ? 0.5 : 1);
    job.results.line("{}", water_peak_line(i, peak, fixed_code + occupancy));
    if (settings.wpdb_code == 0) continue;
    // The element, an oxygen atom, ends in column 78.
    job.pdb.line("ATOM  {}  W   HOH  {}    {}{} 50.00{:>12}", I<5>(++serial), H<4>(++residue_number),
                 F<8, 3>(model.cell.orthogonalize(peak.position)), F<6, 3>(occupancy), "O");
  }
}

}  // namespace

void report_peak_list(Job& job, const Model& model, const Settings& settings, int largest_pdb_residue_number,
                      std::span<const Peak> peaks) {
  std::vector<ListedPeak> listed = relate_to_atoms(peaks, model, settings.plan);
  list_peaks(job.listing, model, listed);
  list_peak_distances(job.listing, relate_to_each_other(listed, model, settings.plan));

  const bool wants_water = std::abs(settings.plan.d1) > 0.1;
  if (wants_water) {
    write_water(job, model, settings, largest_pdb_residue_number, listed);
    return;
  }
  for (std::size_t i = 0; i < listed.size(); ++i) {
    job.results.line("{}", q_peak_line(i, listed[i].peak, fixed_code + listed[i].peak.occupancy));
  }
}

}  // namespace korvan
