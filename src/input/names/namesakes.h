#pragma once

// The components of a disorder may share their names, and differ only in PART. A name finds the first of
// them; what becomes of the others depends on the instruction.

#include <vector>

#include "input/keyword.h"
#include "model/model.h"

namespace korvan {

using AtomList = std::vector<AtomRef>;

/// The lists of atoms to which an instruction applies, when its names have found `atoms`: that list itself if
/// there are no namesakes, and none if the atoms cannot be present together.
std::vector<AtomList> with_namesakes(const Model& model, Keyword keyword, AtomList atoms);

/// Whether the atoms of an instruction go in pairs.
bool takes_pairs(Keyword keyword);

}  // namespace korvan
