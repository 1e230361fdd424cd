#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "refine/parameters/constraint_terms.h"

namespace korvan {

/// How the derivatives by the atoms' quantities become the rows of the parameters. A row to which several
/// quantities contribute is gathered in a buffer, which is free again once the last of them has been added.
struct RowPlan {
  struct Step {
    std::size_t quantity = 0;
    float coefficient = 0;
    ParameterNumber parameter = 0;
    std::size_t buffer = 0;
    bool begins_row = false;
    bool ends_row = false;
  };

  std::vector<std::vector<Step>> steps;  ///< for each of the atoms in turn
  std::size_t buffer_count = 0;
};

RowPlan plan_rows(std::span<const AtomIndex> atoms, std::span<const ConstraintTerms> terms,
                  std::size_t parameter_count);

}  // namespace korvan
