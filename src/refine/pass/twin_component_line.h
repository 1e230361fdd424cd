#pragma once

#include <span>
#include <string>

#include "model/miller.h"

namespace korvan {

/// A line of LIST 7 with its line end: the indices, Fo², σ and the share of each twin component in Fc².
std::string twin_component_line(const Miller& hkl, double fo2, double sigma,
                                std::span<const double> components);

}  // namespace korvan
