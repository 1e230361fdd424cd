#pragma once

// A refined structure that a test puts together itself, without running a refinement.

#include <string>
#include <string_view>

#include "results/refined_structure.h"

namespace korvan::testing {

/// It begins without atoms, in P1, in a cubic cell of 10 Å, with the scattering types C, H, N, O and CL.
struct HandMadeStructure {
  HandMadeStructure();

  /// A fully occupied isotropic atom, whose type is that with the first letter of its name.
  AtomRecord& add_atom(std::string_view name, const Fractional& position = {});

  struct Report {
    std::string console;
    std::string listing;
    std::string results;
    std::string cif;
  };

  /// What report_model() writes.
  Report report(int threads = 1) const;

  Model model;
  Settings settings;
  RestraintList restraints;
  ReflectionData data;
  Outcome outcome;
};

}  // namespace korvan::testing
