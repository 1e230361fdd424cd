#pragma once

// The shapes in which reflections go through the vector code.

#include <array>
#include <cstddef>

namespace korvan {

/// Reflections are worked on this many at a time, which fills the widest vector.
constexpr std::size_t bundle_size = 16;

/// One value for each reflection of a bundle.
struct alignas(64) BundleValues : std::array<float, bundle_size> {};

/// The reflections whose derivatives are made together: few enough for an atom's rows to stay in cache.
constexpr std::size_t longest_run = 16 * bundle_size;

/// One value for each reflection of a run. What lies between the run's end and that of its last bundle is
/// zero.
struct alignas(64) RunValues : std::array<float, longest_run> {};

}  // namespace korvan
