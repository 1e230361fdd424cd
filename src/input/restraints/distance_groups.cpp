#include "input/restraints/distance_groups.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/word_count.h"

namespace korvan {
namespace {

bool has_room_for(const DistanceRestraint& group, const DistanceRestraint& instruction) {
  constexpr double tolerance = 1e-5;
  constexpr std::size_t most_pairs = (words::vector - 3) / 2;
  return group.pairs.size() < most_pairs && std::abs(group.distance - instruction.distance) <= tolerance &&
         std::abs(group.sigma - instruction.sigma) <= tolerance;
}

}  // namespace

std::vector<DistanceRestraint> group_distances(std::vector<DistanceRestraint> instructions) {
  std::ranges::stable_sort(instructions, {}, [](const DistanceRestraint& instruction) {
    return std::pair(instruction.distance, instruction.sigma);
  });

  std::vector<DistanceRestraint> groups;
  for (const DistanceRestraint& instruction : instructions) {
    for (const AtomPair& pair : instruction.pairs) {
      if (groups.empty() || !has_room_for(groups.back(), instruction)) {
        groups.push_back({instruction.distance, instruction.sigma, instruction.dang});
      }
      groups.back().pairs.push_back(pair);
    }
  }
  return groups;
}

}  // namespace korvan
