#pragma once

#include "input/instructions/afix_state.h"
#include "model/model.h"
#include "model/settings.h"
#include "run/text_file.h"

namespace korvan {

/// Gives every ring and fragment of the atom list its ideal geometry, laid as closely as possible over those
/// of its atoms that have coordinates.
void fit_rigid_groups(TextFile& listing, const Settings& settings, const Fragments& fragments, Model& model);

}  // namespace korvan
