#pragma once

#include "kernels/symmetric_matrix.h"
#include "model/model.h"
#include "refine/parameters/parameter_list.h"

namespace korvan {

/// In a polar space group all atoms can slide together without changing any intensity. This adds to the
/// normal matrix a term against their weighted common shift along `polar_projector`, and tells whether it
/// did: enough atoms that are held make it needless.
bool restrain_floating_origin(SymmetricMatrix<double>& normal_matrix, const Model& model,
                              const ParameterList& parameters, const Matrix3& polar_projector);

}  // namespace korvan
