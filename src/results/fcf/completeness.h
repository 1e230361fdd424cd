#pragma once

#include <span>

#include "results/fcf/merged_reflections.h"
#include "results/refined_structure.h"
#include "run/text_file.h"

namespace korvan {

/// How many unique reflections that are not systematically absent have at most this (sin θ/λ)². Friedel
/// opposites count as one.
double possible_reflection_count(const UnitCell& cell, const SpaceGroup& symmetry, double s_squared_limit);

/// The CIF's fractions of the possible reflections that were measured: in all, and up to the limit of ACTA.
void write_completeness(TextFile& cif, const RefinedStructure& structure,
                        std::span<const MergedReflection> merged);

}  // namespace korvan
