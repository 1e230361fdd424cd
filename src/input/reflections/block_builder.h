#pragma once

#include <cstddef>
#include <vector>

#include "model/reflections.h"
#include "model/settings.h"

namespace korvan {

/// Stops the run when a twin group of this size would not fit into a block.
void check_group_size(std::size_t component_count);

/// Collects twin groups into reflection blocks, and decides which are working reflections, which form the
/// free-R test set and which are suppressed as too weak.
class BlockBuilder {
 public:
  struct Totals {
    std::size_t components = 0;  ///< with those of the open group
    std::size_t measurements = 0;
    std::size_t suppressed = 0;
    double fo2 = 0;
    double sigma = 0;

    double r_sigma() const { return fo2 > 0 ? sigma / fo2 : 0; }
  };

  explicit BlockBuilder(const Settings& settings);

  /// Adds a component to the open group.
  void add(const ReflectionRecord& component);

  /// Makes the last component added the end of its group. Nothing happens when there is none.
  void close_group(bool marked_for_test);

  void discard_group();

  const Totals& totals() const { return totals_; }

  /// A group that is still open is lost.
  std::vector<ReflectionBlock> finish();

 private:
  enum class Role { working, test, suppressed };

  struct Group {
    std::size_t first = 0;
    std::size_t size = 0;
    Role role = Role::working;
  };

  Role role_of(const ReflectionRecord& measurement, bool marked_for_test) const;
  void write_block();

  double omit_s_;
  std::size_t test_set_interval_;
  std::vector<ReflectionRecord>
      reflection_buffer_;  ///< the closed groups of the next block, then the open one
  std::vector<Group> groups_;
  std::size_t open_group_start_ = 0;
  std::vector<ReflectionBlock> blocks_;
  Totals totals_;
};

}  // namespace korvan
