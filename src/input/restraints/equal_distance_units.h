#pragma once

#include <span>
#include <vector>

#include "model/model.h"
#include "model/restraint_list.h"
#include "model/word_count.h"
#include "run/job.h"

namespace korvan {

/// Statements that distances are to be equal. Those that share a distance and a sigma make one restraint.
class EqualDistanceUnits {
 public:
  /// States that all these distances are equal. Those from an atom to itself are left out.
  void add(double sigma, std::span<const AtomPair> pairs);

  /// The restraints by increasing sigma. Warns of distances that are between different elements.
  std::vector<EqualDistanceRestraint> groups(Job& job, const Model& model) const;

 private:
  std::vector<EqualDistanceRestraint> units_;
  words::Tally scratch_words_{words::Array::b};
};

}  // namespace korvan
