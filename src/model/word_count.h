#pragma once

// The size limits of the program and the memory figures of the listing are stated in words of two notional
// arrays, A for the model and B for working space. This counts them; nothing is allocated to match.

#include <cstddef>

#include "model/model.h"
#include "model/restraint_list.h"

namespace korvan::words {

constexpr std::size_t array_a = 2'000'000;
constexpr std::size_t array_b = 34'000'000;

/// The most numbers on a card, and the length of the program's short lists.
constexpr std::size_t vector = 1256;

/// The most words that a record may have after its header.
constexpr std::size_t longest_record = 63'998;

constexpr std::size_t per_atom = 32;
constexpr std::size_t per_equivalent_atom = 20;
constexpr std::size_t per_displacement_pair = 4;

// The words of A in use when each of its lists, with all those before it, is complete.
std::size_t through_scattering_types(const Model& model);
std::size_t through_atoms(const Model& model);
std::size_t through_free_variables(const Model& model);
std::size_t through_equivalent_atoms(const Model& model);
std::size_t through_connectivity(const Model& model);
std::size_t through_restraints(const Model& model, const RestraintList& restraints);
std::size_t through_batch_scales(const Model& model, const RestraintList& restraints);

/// The words of A through the points at which the search for hydrogen atoms samples the density, when
/// `through_batch_scales` are in use before them: a circle of 24 points, five words each, for each of
/// `circles` groups, in the place of the omitted reflections and with 130 words to spare.
constexpr std::size_t through_density_points(std::size_t through_batch_scales, std::size_t circles) {
  return through_batch_scales + 24 * 5 * circles + 130;
}

/// The words of B that the structure factors of one run of reflections take before the first cycle: for each
/// reflection, two for each scattering type and 13 more. A twinned structure takes its reflections 1255 at a
/// time, others 252 at a time.
constexpr std::size_t of_scale_runs(std::size_t scattering_types, bool twinned) {
  return (2 * scattering_types + 13) * (twinned ? 1255 : 252);
}

/// The words of B that an instruction takes until its names are resolved.
constexpr std::size_t instruction_record(std::size_t numbers, std::size_t names) {
  return 2 + numbers + 2 * names;
}

/// The words of B that the conjugate-gradient solver takes: seven vectors, the restraints' rows and an end
/// mark.
constexpr std::size_t of_conjugate_gradients(std::size_t parameters, std::size_t rows, std::size_t terms) {
  return 7 * parameters + rows + 2 * terms + 1;
}

/// The words that one central atom with this many bonds takes in the restraint list.
constexpr std::size_t bond_record(std::size_t bonds) { return 2 + bonds * (bonds + 2); }
constexpr std::size_t conf_record(std::size_t torsions) { return 4 + 3 * torsions; }
constexpr std::size_t mpla_record(std::size_t atoms) { return 10 + 3 * atoms; }
constexpr std::size_t isor_record(std::size_t atoms) { return 2 + atoms; }

enum class Array { a, b };

/// Counts the words of lists that input can inflate, and stops the run when their array is full.
class Tally {
 public:
  explicit Tally(Array array, std::size_t used = 0) : array_(array) { add(used); }
  void add(std::size_t count);

 private:
  Array array_;
  std::size_t used_ = 0;
};

}  // namespace korvan::words
