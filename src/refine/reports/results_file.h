#pragma once

#include <string>

#include "model/card_copy.h"
#include "model/model.h"
#include "model/weighting_scheme.h"
#include "refine/parameters/parameter_list.h"
#include "run/fatal_error.h"

namespace korvan {

/// A number of WGHT, EXTI, SWAT, BASF or FVAR that has no room in its field, named as "FVAR 2" names the
/// second number of FVAR, or a place of an atom that would read as a code, as "X OF ATOM H6" names it.
class UnwritableValue : public FatalError {
 public:
  UnwritableValue(const std::string& what, double value);
};

/// The results file up to HKLF: the cards as they were read, with the present model in place of the old one.
/// A model that has run so far that it could not be read again stops the run instead.
std::string results_file_text(const CardCopyStream& cards, const Model& model, const WeightingScheme& weights,
                              const ParameterList& parameters);

}  // namespace korvan
