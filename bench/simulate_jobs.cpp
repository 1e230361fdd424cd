// Writes the jobs of the benchmark into the folder that is its argument.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "jobs.h"
#include "run/numbers.h"
#include "run/text_file.h"
#include "support/peptide.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::bench {
namespace {

using namespace korvan::testing;

constexpr int atoms_per_residue = 5;

// The contents in UNIT agree with the full-matrix job: 880 + 320 + 400 = 1600 atoms in the cell,
// or 400 for each of the four operators.
constexpr std::string_view monoclinic_crystal = R"(CELL 0.71073 38.3 41.9 46.1 90 101.7 90
ZERR 4 0.002 0.002 0.002 0 0.01 0
SYMM -X, 1/2+Y, 1/2-Z
SFAC C N O
UNIT 880 320 400
)";

constexpr std::string_view orthorhombic_crystal = R"(CELL 0.71073 67.3 76.9 87.1 90 90 90
ZERR 4 0.01 0.01 0.01 0 0 0
LATT -1
SYMM 1/2-X, -Y, 1/2+Z
SYMM 1/2+X, 1/2-Y, -Z
SYMM -X, 1/2+Y, 1/2-Z
SFAC C N O
UNIT 5500 2000 2500
)";

void write_file(const std::string& name, std::string_view text) {
  TextFile file;
  file.create(name);
  file.write(text);
  file.close();
}

void write_job(const std::string& name, std::string_view instructions, std::string_view reflections) {
  write_file(name + ".ins", instructions);
  write_file(name + ".hkl", reflections);
}

/// The resolution at which a crystal has about this many unique reflections.
double resolution_for(const Model& model, double reflection_count) {
  // A sphere of radius 1/d in reciprocal space holds about 4 pi / 3 * V / d^3 reflections, of
  // which one in operator_count is unique; this is solved for d. The monoclinic cell, of about
  // 72,400 cubic Å, gives 1.15 Å for 50,000 reflections.
  return std::cbrt(4 * pi / 3 * model.cell.volume() / (operator_count * reflection_count));
}

/// A peptide with anisotropic atoms, and the instruction files that refine it.
class PeptideJobs {
 public:
  PeptideJobs(std::string_view crystal, int atom_count)
      : crystal_(crystal),
        empty_cell_(read_model(crystal_)),
        atoms_(grow_peptide(empty_cell_, atom_count / atoms_per_residue)),
        truth_(read_model(crystal_ + atom_cards(empty_cell_.cell, atoms_, {.anisotropic = true}))) {}

  // Resolution, scale and noise are overwritten here, so a caller's `simulation` matters only for
  // its other settings, such as the seed.
  std::string reflections(double unique_count, Simulation simulation = {}) const {
    simulation.resolution = resolution_for(truth_, unique_count);
    simulation.scale = 0.5;
    simulation.noise = 0.04;
    return simulate_reflections(truth_, simulation);
  }

  // FVAR repeats the scale of 0.5 that reflections() simulates with. The atoms are written with a
  // shake that the truth does not have, so the refinement starts away from its answer.
  std::string instructions(std::string_view cards, bool residues = false) const {
    return fmt::format(
        "TITL simulated peptide\n{}{}\nWGHT 0.02\nFVAR 0.5\n{}HKLF 4\n", crystal_, cards,
        atom_cards(truth_.cell, atoms_, {.residues = residues, .anisotropic = true, .shake = 0.05}));
  }

 private:
  // The order of these members matters: they are initialized as declared, and each of the later
  // ones is built from those above it.
  std::string crystal_;
  Model empty_cell_;
  std::vector<PeptideAtom> atoms_;
  Model truth_;
};

/// The molecule of the example, with its hydrogen atoms refined freely.
void write_small_job() {
  std::string text = replaced(project_file("examples/simulation/truth.ins"), "CELL 1.54184", "CELL 0.71073");
  // This is done before the truth is read, so that the reflections are simulated with the same U
  // values that the job starts from.
  for (const std::string_view riding_u : {"-1.20000", "-1.50000"}) {
    while (text.find(riding_u) != std::string::npos) text = replaced(text, riding_u, "0.03");
  }
  const Model truth = read_model(text);
  // The cards end in "C1 " because they replace the start of that atom's line, which puts them
  // just ahead of it.
  const std::string cards = fmt::format("\nL.S. {}\nACTA\nBOND $H\nCONF\nHTAB\nWGHT 0.02\nC1 ", small_cycles);
  write_job(
      "small", replaced(text, "\nC1 ", cards),
      simulate_reflections(truth, {.resolution = resolution_for(truth, 2450), .scale = 3, .noise = 0.04}));
}

void write_full_matrix_jobs() {
  const PeptideJobs peptide(monoclinic_crystal, full_matrix_atoms);
  const std::string reflections = peptide.reflections(50'000);
  // Both lengths share one set of reflections and differ only in the cycle count, so subtracting
  // their times leaves the cycles alone.
  for (const int cycles : {few_cycles, many_cycles}) {
    write_job(fmt::format("matrix{}", cycles), peptide.instructions(fmt::format("L.S. {}", cycles)),
              reflections);
  }
}

void write_gradient_jobs() {
  const PeptideJobs peptide(orthorhombic_crystal, gradient_atoms);
  const std::string reflections = peptide.reflections(150'000);
  const std::string restraints = peptide_restraints() + "DELU\nSIMU\nBUMP\n";
  const std::string map = "FMAP 2\nPLAN 200\n";
  for (const int cycles : {few_cycles, many_cycles}) {
    const std::string cgls = fmt::format("CGLS {}", cycles);
    write_job(fmt::format("gradient{}", cycles), peptide.instructions(cgls), reflections);
    // This job and the unrestrained one differ only in the restraints; both have the residues and
    // the map. Their cycle times can therefore be compared to find what the restraints cost.
    write_job(fmt::format("residues{}", cycles), peptide.instructions(restraints + map + cgls, true),
              reflections);
    write_job(fmt::format("unrestrained{}", cycles), peptide.instructions(map + cgls, true), reflections);
  }
}

/// Every reflection of the sphere measured twice, in no order. A few atoms are enough.
void write_unmerged_job(const std::string& name, double line_count) {
  const PeptideJobs peptide(orthorhombic_crystal, 4 * atoms_per_residue);
  // Each unique reflection yields operator_count equivalents in each of two simulations: 1,000,000
  // lines need 125,000 unique ones.
  const double unique_count = line_count / (2 * operator_count);
  std::vector<std::string> lines =
      lines_of(peptide.reflections(unique_count, {.all_equivalents = true, .seed = 1}) +
               peptide.reflections(unique_count, {.all_equivalents = true, .seed = 2}));
  // A default-constructed generator has a fixed seed, so repeated runs of one build shuffle alike.
  std::ranges::shuffle(lines, std::mt19937());
  write_job(name, peptide.instructions("L.S. 0"), fmt::format("{}\n", fmt::join(lines, "\n")));
}

}  // namespace
}  // namespace korvan::bench

int main(int argc, char** argv) {
  using namespace korvan::bench;
  if (argc != 2) return EXIT_FAILURE;
  std::filesystem::create_directories(argv[1]);
  std::filesystem::current_path(argv[1]);
  write_small_job();
  write_full_matrix_jobs();
  write_gradient_jobs();
  write_unmerged_job("million1", 1e6);
  write_unmerged_job("million2", 2e6);
}
