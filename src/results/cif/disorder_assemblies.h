#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/model.h"

namespace korvan {

/// For each atom the number, from 0, of its disorder assembly. An assembly holds the disordered atoms that
/// share a free variable or are joined by bonds, and some of the ordered atoms next to them.
std::vector<std::optional<std::size_t>> disorder_assemblies(
    std::span<const AtomRecord> atoms, std::span<const std::optional<AtomIndex>> riding_links);

}  // namespace korvan
