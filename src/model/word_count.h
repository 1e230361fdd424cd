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

constexpr std::size_t per_atom = 32;
constexpr std::size_t per_equivalent_atom = 20;

// The words of A in use when each of its lists, with all those before it, is complete.
std::size_t through_scattering_types(const Model& model);
std::size_t through_atoms(const Model& model);
std::size_t through_free_variables(const Model& model);
std::size_t through_equivalent_atoms(const Model& model);
std::size_t through_connectivity(const Model& model);
std::size_t through_restraints(const Model& model, const RestraintList& restraints);
std::size_t through_batch_scales(const Model& model, const RestraintList& restraints);

/// The words that one central atom with this many bonds takes in the restraint list.
constexpr std::size_t bond_record(std::size_t bonds) { return 2 + bonds * (bonds + 2); }

}  // namespace korvan::words
