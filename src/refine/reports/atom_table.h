#pragma once

#include <span>

#include "model/model.h"
#include "model/outcome.h"
#include "run/text_file.h"

namespace korvan {

/// The final atoms, each with its esds under it. `esds` is empty when the refinement gave none.
void list_atoms(TextFile& listing, const Model& model, std::span<const EsdRecord> esds);

}  // namespace korvan
