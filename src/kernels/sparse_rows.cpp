/*
 * Transposes sparse rows with a counting sort, in time linear in terms, rows and parameters.
 */
#include "kernels/sparse_rows.h"

#include <numeric>

namespace korvan {

SparseRowList SparseRowList::transposed(std::size_t parameter_count) const {
  SparseRowList columns;
  columns.starts_.assign(parameter_count + 1, 0);
  for (const Term& term : terms_) ++columns.starts_[term.parameter];
  // Counts become column ends: 2, 0, 1 and the spare 0 turn into 2, 2, 3, 3.
  std::partial_sum(columns.starts_.begin(), columns.starts_.end(), columns.starts_.begin());

  columns.terms_.resize(terms_.size());
  // Filling backwards moves each end down to its column's start and leaves the rows of a column
  // ascending.
  for (std::size_t row = size(); row-- > 0;) {
    for (const Term& term : (*this)[row])
      columns.terms_[--columns.starts_[term.parameter]] = {row, term.coefficient};
  }
  return columns;
}

}  // namespace korvan
