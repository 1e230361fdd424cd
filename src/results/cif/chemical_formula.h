#pragma once

#include <string>

#include "model/model.h"

namespace korvan {

/// The name of a scattering type as chemists write it: Cl, Fe3+.
std::string type_symbol(const ScatteringType& type);

/// The one or two letters with which that name begins.
std::string element_symbol(const ScatteringType& type);

/// One formula unit according to UNIT and Z: carbon, hydrogen, then the rest in the order of the alphabet.
std::string chemical_formula(const Model& model);

}  // namespace korvan
