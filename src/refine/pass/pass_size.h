#pragma once

#include <cstddef>

#include "model/model.h"
#include "model/reflections.h"
#include "model/restraint_list.h"
#include "model/settings.h"
#include "run/text_file.h"

namespace korvan {

/// The figures, in words, by which the size limits of a pass are stated.
struct PassSize {
  std::size_t vector_length = 0;
  std::size_t words_of_a = 0;
  std::size_t words_of_b = 0;
  bool room_for_shift_history = true;
};

/// Stops the run when a pass with this many parameters is beyond the limits.
PassSize size_pass(TextFile& listing, const Model& model, const Settings& settings,
                   const RestraintList& restraints, const ReflectionData& data, std::size_t parameter_count,
                   int cycle_counter);

}  // namespace korvan
