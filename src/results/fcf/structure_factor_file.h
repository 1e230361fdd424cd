#pragma once

// The .fcf file of LIST 1 to 6. Each function writes its piece if the LIST code has one.

#include <span>

#include "results/fcf/merged_reflections.h"
#include "results/refined_structure.h"
#include "run/job.h"

namespace korvan {

void write_fcf_header(Job& job, const RefinedStructure& structure);

/// LIST 4: every reflection of the final pass.
void write_unmerged_reflections(TextFile& fcf, const RefinedStructure& structure);

void write_merged_reflections(TextFile& fcf, const Settings& settings,
                              std::span<const MergedReflection> merged);

void write_fcf_terminator(TextFile& fcf, int list_code);

}  // namespace korvan
