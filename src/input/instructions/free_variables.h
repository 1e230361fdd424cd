#pragma once

#include <vector>

#include "model/model.h"

namespace korvan {

/// Takes the overall scale and the free variables from the numbers of FVAR, and gives every atom the values
/// that its codes then stand for. A riding Uiso is left to the refinement.
void set_up_free_variables(const std::vector<double>& fvar_numbers, Model& model);

}  // namespace korvan
