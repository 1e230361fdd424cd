#pragma once

#include <string>

#include "refine/parameters/parameter_list.h"
#include "support/connected_model.h"

namespace korvan::testing {

/// A job as its first cycle finds it, with the constraints set up and the parameters numbered.
struct FirstCycle : ConnectedModel {
  explicit FirstCycle(const std::string& instructions);

  /// Call it after a change to the model that makes for other parameters.
  void renumber(Twinning twinning = Twinning::none);

  /// The model after the refinement's own update has shifted one parameter.
  Model shifted(ParameterNumber parameter, double shift) const;

  ParameterList parameters;
};

/// A job with these cards in P-1 with an oblique cell. It has every way in which coordinates can depend on
/// parameters: free atoms C1 to C4, N5 and O6 (all but N5 anisotropic), H2 riding on C2, the rotating methyl
/// group H4A to H4C, the expanding rigid group C7 to C9 with H9 riding on it, O10 with its x tied to
/// free variable 2, N11 on the site of C3 and with its displacements, and the copies $1.
std::string with_all_constraints(const std::string& cards);

/// The same in P-3m1, with S1 on the threefold axis, O2 and N3 on mirror planes, C4 on a twofold axis,
/// C5 in a general position, and the copies $1.
std::string with_special_positions(const std::string& cards);

}  // namespace korvan::testing
