#pragma once

// The sizes of the simulated jobs, from which their work is counted.

namespace korvan::bench {

constexpr int operator_count = 4;
constexpr int small_atoms = 20;
constexpr int small_cycles = 20;
constexpr int full_matrix_atoms = 400;
constexpr int gradient_atoms = 2500;

/// The jobs whose cycle is timed come in two lengths, such as "gradient2" and "gradient6".
constexpr int few_cycles = 2;
constexpr int many_cycles = 6;

}  // namespace korvan::bench
