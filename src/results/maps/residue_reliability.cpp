/*
 * Judges each residue by the map at its atoms, by their displacements and by its restraint
 * violations. densities_at_residue_atoms has to run first, since list_residue_reliability takes
 * its result, indexed by atom, together with the peak heights near the atoms. The listing gathers
 * both into one set of statistics per residue slot, then formats a line for each slot and sorts
 * the lines into three tables. Occupancies weight the mean displacement and anisotropy, but not
 * the densities.
 */
#include "results/maps/residue_reliability.h"

#include <algorithm>
#include <set>

#include "results/analysis/principal_displacements.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// How many steps from the middle of `axis` the nearest lattice translate of `x` lies, if that is on the
/// grid.
std::optional<double> steps_from_middle(const GridAxis& axis, const Fractional& x) {
  const double half_count = (axis.count - 1) / 2.0;
  // The remainder lies between -0.5 and 0.5, which selects the nearest translate. With 53 points
  // from -2 in steps of 2 the middle is at 0.50, so x = 1.10 gives -0.40, or 20 steps before the
  // middle.
  const double offset = std::remainder(x[axis.cell_axis] - axis.coordinate(half_count), 1);
  // The small tolerance keeps points on the very edge of the grid. Written as a negation, the test
  // also turns away a NaN.
  if (!(std::abs(offset) <= half_count * axis.step / 100 + 1e-4)) return std::nullopt;
  return axis.step == 0 ? 0 : 100 * offset / axis.step;
}

std::optional<double> density_at(const DensityMap& map, const Fractional& x) {
  const MapGrid& grid = map.grid;
  const std::optional<double> sections = steps_from_middle(grid.sections, x);
  const std::optional<double> rows = steps_from_middle(grid.rows, x);
  const std::optional<double> columns = steps_from_middle(grid.columns, x);
  if (!sections || !rows || !columns) return std::nullopt;

  // Rows and columns are cut down to whole steps from the first, sections to whole steps from the last.
  const auto whole_steps = [](const GridAxis& axis, double from_middle) {
    constexpr double rounding_margin = 1e-6;
    const int middle = axis.count / 2;
    // The margin keeps 28.9999999 from being cut to 28, and the clamp catches points that only the
    // edge tolerance let in. With an even count the middle falls between two points, so starting
    // from count / 2 picks the nearest one: of 10 points, position 4.7 is 0.2 from the middle and
    // gives 5.
    return std::clamp(truncated(middle + from_middle + rounding_margin), 0, axis.count - 1);
  };
  // Negating the steps and counting back from the last section rounds up instead of down: of 53
  // sections, 3.7 steps past the middle gives 52 - 22 = 30, where a row would give 29.
  return map.at(grid.sections.count - 1 - whole_steps(grid.sections, -*sections),
                whole_steps(grid.rows, *rows), whole_steps(grid.columns, *columns));
}

struct ResidueStatistics {
  double occupancy = 0;
  double weighted_u = 0;
  double largest_u = 0;
  double weighted_anisotropy = 0;  ///< an atom's is its smallest principal displacement over its largest
  double smallest_anisotropy = 1;
  double density_sum = 0;
  int density_count = 0;
  // A residue without an atom inside the map keeps this value, and its line shows 999.00 beside a
  // mean density of zero.
  double smallest_density = 999;
  double highest_peak = 0;

  void add_displacement(const UnitCell& cell, const AtomRecord& atom) {
    const PrincipalDisplacements axes = principal_displacements(cell, atom);
    const double u = (axes.largest + axes.middle + axes.smallest) / 3;
    // An atom with hardly any displacement counts as isotropic, which also avoids a division by
    // zero.
    const double anisotropy = axes.largest > 1e-5 ? axes.smallest / axes.largest : 1;
    occupancy += atom.occupancy();
    weighted_u += atom.occupancy() * u;
    largest_u = std::max(largest_u, u);
    weighted_anisotropy += atom.occupancy() * anisotropy;
    smallest_anisotropy = std::min(smallest_anisotropy, anisotropy);
  }

  void add_map_values(double density, double peak) {
    density_sum += density;
    ++density_count;
    smallest_density = std::min(smallest_density, density);
    highest_peak = std::max(highest_peak, peak);
  }
};

std::string residue_line(const Residue& residue, const ResidueStatistics& statistics,
                         const ResidueViolations& violations) {
  // Keeps a residue whose occupancies add up to zero from dividing by zero; its weighted means
  // then come out as 0.
  const double weight = std::max(statistics.occupancy, 1e-4);
  const std::string label = residue.residue_class.capitalized() + '_' + without_blanks(I<4>(residue.number));
  return fmt::format(
      " {}{}{}{}{}\n", A<9>(label), F<8, 2>(statistics.density_sum / std::max(statistics.density_count, 1)),
      F<9, 2>(std::array{statistics.smallest_density, statistics.highest_peak}),
      F<10, 3>(std::array{statistics.weighted_u / weight, statistics.largest_u,
                          statistics.weighted_anisotropy / weight, statistics.smallest_anisotropy,
                          violations.simu, violations.bump, statistics.occupancy}),
      F<8, 0>(residue.atom_count));
}

void list_table(TextFile& listing, std::string_view group, std::string_view lines) {
  if (lines.empty()) return;
  listing.line("\n\n Residue reliability criteria ({})\n", group);
  listing.line(
      " Residue    Mean(DD) Min(DD) Max(Peak)  Mean(U)   Max(U) Mean(Anis) Min(Anis) Max(SIMU)  Max(BUMP)"
      "  Sum(occ)  N(ats)\n");
  listing.write(lines);
}

}  // namespace

AtomDensities densities_at_residue_atoms(const Model& model, const DensityMap& map) {
  AtomDensities densities(model.atoms.size());
  for (AtomIndex atom = 0; atom < model.atoms.size(); ++atom) {
    if (!model.atoms[atom].residue_slot) continue;
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      // The first operation with an image inside the grid decides. Lattice translations need no
      // loop of their own, because density_at already tries the nearest one.
      densities[atom] = density_at(map, op(model.position(atom)));
      if (densities[atom]) break;
    }
  }
  return densities;
}

void list_residue_reliability(TextFile& listing, const RefinedStructure& structure,
                              const AtomDensities& densities, std::span<const double> heights_near_atoms) {
  const Model& model = structure.model;
  std::vector<ResidueStatistics> statistics(model.residue_table.size());
  for (AtomIndex atom = 0; atom < model.atoms.size(); ++atom) {
    const std::optional<std::size_t> slot = model.atoms[atom].residue_slot;
    if (slot) statistics[*slot].add_displacement(model.cell, model.atoms[atom]);
    // The slot is not tested here: a density exists only for an atom that has one, a rule that
    // densities_at_residue_atoms keeps.
    if (densities[atom]) statistics[*slot].add_map_values(*densities[atom], heights_near_atoms[atom]);
  }

  // The numbers are collected in a pass of their own, so that a side chain finds its main chain
  // wherever that stands in the table. If a main chain has number 12, another entry numbered 12
  // goes to the side chains, and a number that no main chain has goes to the others.
  std::set<int> numbers_in_chains;
  for (const Residue& residue : model.residue_table) {
    if (residue.main_chain) numbers_in_chains.insert(residue.number);
  }
  std::string main_chains;
  std::string side_chains;
  std::string others;
  for (std::size_t slot = 0; slot < statistics.size(); ++slot) {
    const Residue& residue = model.residue_table[slot];
    std::string& table = residue.main_chain                           ? main_chains
                         : numbers_in_chains.contains(residue.number) ? side_chains
                                                                      : others;
    table += residue_line(residue, statistics[slot], structure.outcome.residue_violations[slot]);
  }
  list_table(listing, "main-chain", main_chains);
  list_table(listing, "side-chain", side_chains);
  list_table(listing, "solvent and other residues", others);
}

}  // namespace korvan
