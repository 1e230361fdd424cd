#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace korvan {

struct SigmaClass {
  double sigma = 0;                  ///< the smallest in the class
  std::vector<std::size_t> members;  ///< the numbers of its items, ascending
};

/// Sorts items into classes whose `sigma` is equal within `tolerance`, the class with the smallest first.
template <typename Item>
std::vector<SigmaClass> sigma_classes(const std::vector<Item>& items, double tolerance) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, {}, [&](std::size_t i) { return items[i].sigma; });

  std::vector<SigmaClass> classes;
  for (const std::size_t i : order) {
    if (classes.empty() || items[i].sigma > classes.back().sigma + tolerance)
      classes.push_back({items[i].sigma});
    classes.back().members.push_back(i);
  }
  for (SigmaClass& sigma_class : classes) std::ranges::sort(sigma_class.members);
  return classes;
}

}  // namespace korvan
