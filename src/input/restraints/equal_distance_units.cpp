#include "input/restraints/equal_distance_units.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

#include "input/restraints/atom_pairs.h"
#include "input/restraints/sigma_classes.h"
#include "model/labels.h"

namespace korvan {
namespace {

using Unit = EqualDistanceRestraint;

/// Warns of equal distances between different elements, which usually mean atoms in the wrong order.
class ElementCheck {
 public:
  ElementCheck(Job& job, const Model& model) : job_(job), model_(model) {}

  void check(const Unit& unit) {
    const auto differ = [this](const AtomPair& a, const AtomPair& b) { return elements(a) != elements(b); };
    const auto end = unit.pairs.end();
    if (std::ranges::adjacent_find(unit.pairs, differ) == end) return;
    for (auto a = unit.pairs.begin(); a != end; ++a) {
      for (auto b = a + 1; b != end; ++b) {
        if (differ(*a, *b)) warn(*a, *b);
      }
    }
  }

 private:
  std::pair<std::size_t, std::size_t> elements(const AtomPair& pair) const {
    return std::minmax(model_.source(pair.first).scattering_type, model_.source(pair.second).scattering_type);
  }

  void warn(const AtomPair& a, const AtomPair& b) {
    if (!std::exchange(console_warned_, true)) job_.console.line("   ** SAME/SADI sfac type mismatch **");
    job_.listing.line("\n ** SAME/SADI sfac type mismatch for {} {} {} {} **", atom_label(model_, a.first),
                      atom_label(model_, a.second), atom_label(model_, b.first),
                      atom_label(model_, b.second));
  }

  Job& job_;
  const Model& model_;
  bool console_warned_ = false;
};

/// Joins the units of one sigma into groups. A unit holds the pairs of a SADI card, or the two pairs that a
/// SAME or NCSY comparison makes. This gives the same groups, with their pairs in the same order, as repeated
/// passes over pairwise units (pair i equals pair j, for each i < j of a card) would. A whole card can stand
/// for its pairwise units because they follow one another in every pass, and once one of its pairs is in the
/// group they bring in all the others within that pass, in the order of `join_unit`; those left over add
/// nothing in the next pass, so no card is split between groups. Only the units that share a pair with the
/// group are visited: a later one in the same pass, an earlier one in the next.
class Grouping {
 public:
  Grouping(const std::vector<Unit>& units, const std::vector<std::size_t>& members) {
    distances_.reserve(members.size());
    for (const std::size_t member : members) {
      for (const AtomPair& pair : units[member].pairs) distances_[pair].units.push_back(members_.size());
      members_.push_back({&units[member]});
    }
  }

  /// Empty when all units are used.
  std::vector<AtomPair> next_group(ElementCheck& element_check) {
    while (first_unused_ < members_.size() && members_[first_unused_].used) ++first_unused_;
    if (first_unused_ < members_.size()) due_.push({0, first_unused_});

    std::vector<AtomPair> group;
    while (!due_.empty()) {
      const Visit visit = due_.top();
      due_.pop();
      Member& member = members_[visit.member];
      if (std::exchange(member.used, true)) continue;
      element_check.check(*member.unit);
      join_unit(member.unit->pairs, visit, group);
    }
    return group;
  }

 private:
  struct Member {
    const Unit* unit;
    bool used = false;
  };

  struct Distance {
    std::vector<std::size_t> units;  ///< the members that have it
    bool grouped = false;
  };

  struct Visit {
    std::size_t pass;
    std::size_t member;

    auto operator<=>(const Visit&) const = default;
  };

  /// The first pair of a unit is compared with all others before the second is. So it is the first to join,
  /// and it brings in the pairs beyond the link to the group before those ahead of the link can follow.
  void join_unit(const std::vector<AtomPair>& pairs, const Visit& visit, std::vector<AtomPair>& group) {
    const auto link =
        std::ranges::find_if(pairs, [this](const AtomPair& pair) { return distances_[pair].grouped; });
    const auto join = [&](const AtomPair& pair) { join_pair(pair, visit, group); };
    join(pairs.front());
    std::for_each(link, pairs.end(), join);
    std::for_each(pairs.begin(), link, join);
  }

  void join_pair(const AtomPair& pair, const Visit& visit, std::vector<AtomPair>& group) {
    Distance& distance = distances_[pair];
    if (std::exchange(distance.grouped, true)) return;
    group.push_back(pair);
    for (const std::size_t member : distance.units) {
      if (!members_[member].used) due_.push({member > visit.member ? visit.pass : visit.pass + 1, member});
    }
  }

  std::vector<Member> members_;
  std::unordered_map<AtomPair, Distance, AtomPairHash> distances_;
  std::priority_queue<Visit, std::vector<Visit>, std::greater<>> due_;
  std::size_t first_unused_ = 0;
};

}  // namespace

void EqualDistanceUnits::add(double sigma, std::span<const AtomPair> pairs) {
  constexpr std::size_t words_per_comparison = 6;
  Unit unit{sigma};
  unit.pairs.reserve(pairs.size());
  for (const AtomPair& pair : pairs) {
    if (pair.first != pair.second) unit.pairs.push_back(ascending(pair));
  }
  if (std::ranges::adjacent_find(unit.pairs, std::not_equal_to()) == unit.pairs.end()) return;

  scratch_words_.add(words_per_comparison * unit.pairs.size() * (unit.pairs.size() - 1) / 2);
  units_.push_back(std::move(unit));
}

std::vector<EqualDistanceRestraint> EqualDistanceUnits::groups(Job& job, const Model& model) const {
  constexpr double sigma_tolerance = 1e-6;
  ElementCheck element_check(job, model);
  std::vector<EqualDistanceRestraint> groups;
  for (const auto& [sigma, members] : sigma_classes(units_, sigma_tolerance)) {
    Grouping grouping(units_, members);
    for (std::vector<AtomPair> pairs; !(pairs = grouping.next_group(element_check)).empty();) {
      if (1 + 2 * pairs.size() > words::longest_record) {
        throw FatalError("TOO MANY EQUIVALENT BONDS GENERATED BY SAME AND/OR SADI INSTRUCTIONS");
      }
      groups.push_back({sigma, std::move(pairs)});
    }
  }
  return groups;
}

}  // namespace korvan
