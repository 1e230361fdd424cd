#include "input/restraints/distance_groups.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "model/word_count.h"

namespace korvan {
namespace {

/// The target and sigma of an instruction as they are compared: both raised in magnitude by 1e-5.
struct Comparand {
  double distance;
  double sigma;

  explicit Comparand(const DistanceRestraint& instruction)
      : distance(instruction.distance + std::copysign(raise, instruction.distance)),
        sigma(instruction.sigma + raise) {}

 private:
  static constexpr double raise = 1e-5;
};

/// By target and, for targets equal within 2e-5, by sigma.
bool goes_before(const Comparand& a, const Comparand& b) {
  constexpr double same_distance = 2e-5;
  if (std::abs(a.distance - b.distance) <= same_distance) return a.sigma < b.sigma;
  return a.distance < b.distance;
}

bool alike(const Comparand& a, const Comparand& b) {
  constexpr double tolerance = 1e-5;
  return std::abs(a.distance - b.distance) <= tolerance && std::abs(a.sigma - b.sigma) <= tolerance;
}

/// Each instruction goes in after the last of those it does not go before. With the tolerance this is no
/// sort: an instruction can come to stand after one that it goes before, when one between them stops it.
std::vector<DistanceRestraint> ordered(std::vector<DistanceRestraint> instructions) {
  std::vector<DistanceRestraint> order;
  order.reserve(instructions.size());
  for (DistanceRestraint& instruction : instructions) {
    const Comparand next(instruction);
    const auto last_not_after = std::find_if(
        order.rbegin(), order.rend(),
        [&](const DistanceRestraint& earlier) { return !goes_before(next, Comparand(earlier)); });
    order.insert(last_not_after.base(), std::move(instruction));
  }
  return order;
}

}  // namespace

std::vector<DistanceRestraint> group_distances(std::vector<DistanceRestraint> instructions) {
  constexpr std::size_t most_pairs = (words::vector - 3) / 2;
  std::erase_if(instructions, [](const DistanceRestraint& instruction) { return instruction.pairs.empty(); });

  std::vector<DistanceRestraint> groups;
  const DistanceRestraint* previous = nullptr;
  for (const DistanceRestraint& instruction : ordered(std::move(instructions))) {
    const auto start_group = [&] {
      groups.push_back({instruction.distance, instruction.sigma, instruction.dang});
    };
    // Compared with the one before, a group's target and sigma may drift from those of its first instruction,
    // which it keeps.
    if (previous == nullptr || !alike(Comparand(*previous), Comparand(instruction))) start_group();
    for (const AtomPair& pair : instruction.pairs) {
      if (groups.back().pairs.size() == most_pairs) start_group();
      groups.back().pairs.push_back(pair);
    }
    previous = &instruction;
  }
  return groups;
}

}  // namespace korvan
