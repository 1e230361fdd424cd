#pragma once

#include "model/model.h"
#include "run/text_file.h"

namespace korvan {

/// Lists the hydrogen bonds with H...A up to `dh` beyond the radius of A, the hydrogen atoms that are too
/// close to each other, and better places for those of hydroxy groups that seem to be misplaced.
void search_hydrogen_bonds(TextFile& listing, const Model& model, double dh);

}  // namespace korvan
