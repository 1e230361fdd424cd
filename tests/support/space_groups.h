#pragma once

// Space groups of every crystal system, each with a cell that suits it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvan::testing {

struct SampleGroup {
  std::string_view name;
  std::string_view cell;
  int latt;
  std::vector<std::string_view> generators;
};

std::span<const SampleGroup> sample_groups();

/// An instruction file in the sample group of this name, with the scattering types C, H, N and O. `cards`
/// stand between UNIT and HKLF.
std::string instructions_in(std::string_view group_name, std::string_view cards);

}  // namespace korvan::testing
