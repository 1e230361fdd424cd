#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace korvan {

/// One entry of a linear function of the parameters.
struct Term {
  std::size_t parameter = 0;
  double coefficient = 0;
};

/// Sparse rows, stored one after the other.
class SparseRowList {
 public:
  /// Appends `factor` times `row`.
  void append(std::span<const Term> row, double factor = 1) {
    for (const Term& term : row) terms_.push_back({term.parameter, factor * term.coefficient});
    starts_.push_back(terms_.size());
  }

  std::size_t size() const { return starts_.size() - 1; }
  std::size_t term_count() const { return terms_.size(); }

  std::span<const Term> operator[](std::size_t row) const {
    return std::span(terms_).subspan(starts_[row], starts_[row + 1] - starts_[row]);
  }

  /// The same matrix by columns: row p of the result lists the rows that hold parameter p.
  SparseRowList transposed(std::size_t parameter_count) const;

 private:
  std::vector<Term> terms_;
  std::vector<std::size_t> starts_ = {0};
};

}  // namespace korvan
