#pragma once

#include "input/instruction_store.h"
#include "model/card_copy.h"
#include "model/model.h"
#include "model/settings.h"
#include "run/input_file.h"
#include "run/job.h"

namespace korvan {

/// All that the instruction file says.
struct Instructions {
  Model model;
  Settings settings;
  InstructionStore store;
  CardCopyStream card_copy_stream;
  InputFile after_hklf;  ///< the rest of the file in which HKLF stood
};

/// Reads the instructions up to HKLF and checks them as a whole. In the model that it returns rigid groups
/// are fitted, every atom has its current values, and namesakes are linked.
Instructions read_instructions(Job& job, InputFile instruction_file);

}  // namespace korvan
