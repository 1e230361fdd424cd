#pragma once

#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// Gives riding Uiso their values, and ties the atoms on special positions to their sites.
void set_up_constraints(TextFile& listing, Model& model);

}  // namespace korvan
