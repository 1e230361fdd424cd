#pragma once

// Loops that show what the processor can do at best. Each does a fixed amount of work and returns that
// amount.

#include <string>

namespace korvan::bench {

/// Single-precision fused multiply-adds from registers, with the widest vectors. Returns the flop.
double multiply_add_in_registers(int thread_count);

/// One vector exp, sin and cos for each term, and nothing else. Returns the terms.
double vector_terms(int thread_count);

/// The same with the standard library in double precision, on one thread.
double scalar_terms();

/// Reads a reflection file and converts its numbers with the standard library. Returns the lines.
double bare_parse(const std::string& name);

}  // namespace korvan::bench
