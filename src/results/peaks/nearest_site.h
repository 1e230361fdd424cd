#pragma once

#include <cstddef>
#include <optional>

#include "model/model.h"

namespace korvan {

/// The nearest of the sites that have been offered. Of equally near ones the later in their list wins, in
/// whatever order they come.
struct NearestSite {
  double squared_distance;  ///< at first, the limit of the search
  std::optional<std::size_t> site;

  void offer(std::size_t candidate, double candidate_squared_distance) {
    if (candidate_squared_distance < squared_distance ||
        (candidate_squared_distance == squared_distance && candidate >= site)) {
      *this = {candidate_squared_distance, candidate};
    }
  }
};

/// The atom nearest to any image of `position`, however far away.
NearestSite nearest_atom(const Model& model, const Fractional& position);

}  // namespace korvan
