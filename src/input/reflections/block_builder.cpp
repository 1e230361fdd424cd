/*
 * Gathers components in a buffer whose tail is the open group. Closing a group fixes its role and
 * adds it to the totals, while discarding it cuts the tail off again. When the buffer is full the
 * closed groups leave as one block, ordered working, test, suppressed, and the open group moves to
 * the start of the buffer, so no group is split between blocks.
 */
#include "input/reflections/block_builder.h"

#include <algorithm>
#include <span>
#include <utility>

#include "run/fatal_error.h"

namespace korvan {
namespace {

FatalError unfinished_group() { return FatalError("LAST REFLECTION MUST HAVE POSITIVE M"); }

/// Brings the groups of one role to the front and returns the others. The first group of another role changes
/// places with the last of this role, and so on: the order shows in the structure-factor file.
template <typename Group, typename Role>
std::span<Group> move_to_front(std::span<Group> groups, Role role) {
  // With roles S W T W and W wanted, the last W changes places with S, giving W W T S, and T S is
  // returned.
  std::size_t front = 0;
  for (std::size_t back = groups.size(); front < back;) {
    if (groups[front].role == role) {
      ++front;
    } else if (groups[--back].role == role) {
      std::swap(groups[front], groups[back]);
    }
  }
  return groups.subspan(front);
}

}  // namespace

void check_group_size(std::size_t component_count) {
  if (component_count > ReflectionBlock::capacity) throw unfinished_group();
}

BlockBuilder::BlockBuilder(const Settings& settings)
    : omit_s_(settings.limits.omit_s),
      test_set_interval_(static_cast<std::size_t>(settings.least_squares.test_set_interval)) {}

void BlockBuilder::add(const ReflectionRecord& component) {
  if (reflection_buffer_.size() == ReflectionBlock::capacity) {
    // In a full buffer the size plus one exceeds the capacity only when the open group began at 0.
    // Then there is no closed group to write out and no room to gain.
    check_group_size(reflection_buffer_.size() - open_group_start_ + 1);
    write_block();
  }
  reflection_buffer_.push_back(component);
  reflection_buffer_.back().ends_group = false;
  ++totals_.components;
}

void BlockBuilder::close_group(bool marked_for_test) {
  const std::size_t size = reflection_buffer_.size() - open_group_start_;
  if (size == 0) return;

  // A negative OMIT s sets how far below zero an intensity may lie.
  ReflectionRecord& measurement = reflection_buffer_.back();
  measurement.ends_group = true;
  // With omit_s_ = -2 and sigma 3, an intensity of -10 is raised to -6. A positive omit_s_ puts
  // the floor at minus one sigma. The totals and the role use the raised value.
  measurement.fo2 = std::max(measurement.fo2, (omit_s_ > 0 ? -1 : omit_s_) * measurement.sigma);
  ++totals_.measurements;
  totals_.fo2 += measurement.fo2;
  totals_.sigma += measurement.sigma;

  const Role role = role_of(measurement, marked_for_test);
  if (role == Role::suppressed) ++totals_.suppressed;
  groups_.push_back({open_group_start_, size, role});
  open_group_start_ += size;
}

BlockBuilder::Role BlockBuilder::role_of(const ReflectionRecord& measurement, bool marked_for_test) const {
  if (marked_for_test) return Role::test;
  if (omit_s_ > 0 && measurement.fo2 <= omit_s_ * measurement.sigma) return Role::suppressed;
  // The measurement is already counted here, so an interval of 10 picks the 10th, the 20th and so
  // on. Suppressed ones take a place in this count.
  const bool counted_out = test_set_interval_ > 1 && totals_.measurements % test_set_interval_ == 0;
  return counted_out ? Role::test : Role::working;
}

void BlockBuilder::discard_group() {
  // Only the component count needs correcting, as the other totals grow when a group is closed.
  totals_.components -= reflection_buffer_.size() - open_group_start_;
  reflection_buffer_.resize(open_group_start_);
}

void BlockBuilder::write_block() {
  // Only the group entries are reordered. Their first and size still point into the unsorted
  // buffer.
  move_to_front(move_to_front(std::span(groups_), Role::working), Role::test);

  ReflectionBlock& block = blocks_.emplace_back();
  block.reflections.reserve(open_group_start_);
  for (const Group& group : groups_) {
    for (const ReflectionRecord& component : std::span(reflection_buffer_).subspan(group.first, group.size)) {
      block.reflections.push_back(component);
    }
    if (group.role == Role::working) block.working_count += group.size;
    if (group.role != Role::suppressed) block.unsuppressed_count += group.size;
  }
  // The closed groups fill the buffer exactly up to the open one, so the number copied is also the
  // number to erase.
  reflection_buffer_.erase(reflection_buffer_.begin(),
                           reflection_buffer_.begin() + std::ssize(block.reflections));
  groups_.clear();
  open_group_start_ = 0;
}

std::vector<ReflectionBlock> BlockBuilder::finish() {
  if (!groups_.empty()) {
    write_block();
  } else if (!reflection_buffer_.empty()) {
    throw unfinished_group();
  }
  return std::move(blocks_);
}

}  // namespace korvan
