#pragma once

#include <string>

#include "model/card_copy.h"
#include "model/model.h"
#include "model/weighting_scheme.h"
#include "refine/parameters/parameter_list.h"
#include "run/fatal_error.h"

namespace korvan {

/// The results file up to HKLF: the cards as they were read, with the present model in place of the old one.
/// A model that has run so far that it could not be read again stops the run instead.
std::string results_file_text(const CardCopyStream& cards, const Model& model, const WeightingScheme& weights,
                              const ParameterList& parameters);

}  // namespace korvan
