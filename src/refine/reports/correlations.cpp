/*
 * Scales the inverse matrix to correlations and passes them one by one to a visitor, so that no
 * second matrix is needed. One visitor writes them all to the matrix file, the other keeps a short
 * sorted list of the largest for the listing.
 */
#include "refine/reports/correlations.h"

#include <algorithm>

#include "run/columns.h"

namespace korvan {
namespace {

struct Correlation {
  double coefficient = 0;
  ParameterNumber row = 0;
  ParameterNumber column = 0;
};

/// Calls `visit` for the upper triangle with its diagonal, row by row.
template <typename Visitor>
void for_each_correlation(const SymmetricMatrix<double>& inverse, Visitor visit) {
  constexpr std::size_t edge = SymmetricMatrix<double>::edge;
  std::vector<double> scales(inverse.order());
  // An element times the scales of its row and column is the correlation. The absolute value keeps
  // the root real for a negative diagonal.
  for (std::size_t i = 0; i < scales.size(); ++i) scales[i] = 1 / std::sqrt(std::abs(inverse(i, i)));

  for (std::size_t i = 0; i < scales.size(); ++i) {
    for (std::size_t tile = i / edge; tile < inverse.tile_count(); ++tile) {
      const std::array<double, edge> piece = inverse.row_piece(i, tile);
      // Starts at the diagonal and stops at the end of the tile or of the matrix. With an edge of
      // 8 and order 20, row 10 takes columns 10 to 15 from tile 1 and 16 to 19 from tile 2.
      for (std::size_t j = std::max(i, tile * edge); j < std::min((tile + 1) * edge, scales.size()); ++j) {
        visit(Correlation{piece[j - tile * edge] * scales[i] * scales[j], i, j});
      }
    }
  }
}

void write_matrix_file(TextFile& file, const SymmetricMatrix<double>& inverse) {
  constexpr std::size_t per_line = 10;
  const std::size_t count = inverse.order() * (inverse.order() + 1) / 2;
  file.line("\n{} Correlation matrix elements follow as upper triangular matrix\n", I<9>(count));
  std::size_t written = 0;
  for_each_correlation(inverse, [&](const Correlation& correlation) {
    // The limits are the widest values that eight columns hold with five decimals.
    file.write(F<8, 5>(std::clamp(correlation.coefficient, -9.99999, 9.99999)));
    if (++written % per_line == 0 || written == count) file.blank_lines();
  });
  file.blank_lines();
}

std::vector<Correlation> largest_correlations(const SymmetricMatrix<double>& inverse, double threshold,
                                              std::size_t capacity) {
  const auto magnitude = [](const Correlation& correlation) { return std::abs(correlation.coefficient); };
  std::vector<Correlation> largest;
  for_each_correlation(inverse, [&](const Correlation& correlation) {
    // Negated so that a NaN, which fails every comparison, is left out as well.
    if (!(magnitude(correlation) >= threshold) || correlation.row == correlation.column) return;
    largest.insert(std::ranges::upper_bound(largest, magnitude(correlation), std::greater(), magnitude),
                   correlation);
    if (largest.size() > capacity) largest.pop_back();
    // Once the list is full, the threshold rises to its smallest member, so weaker ones are
    // dropped without a search.
    if (largest.size() == capacity) threshold = magnitude(largest.back());
  });
  return largest;
}

std::string correlation_text(const CycleResult& cycle, const Correlation& correlation) {
  const auto parameter = [&cycle](ParameterNumber j) {
    return without_blanks(cycle.name(j)) + ' ' + cycle.owner(j);
  };
  return fmt::format("{} {} / {}", F<8, 3>(std::clamp(correlation.coefficient, -999.999, 999.999)),
                     parameter(correlation.column), parameter(correlation.row));
}

}  // namespace

// The covariance must not be null; report_cycle() sees to that.
void list_correlations(Job& job, const CycleResult& cycle) {
  const int detail = cycle.settings.detail();
  // At detail 1 the cycles before the last are listed only with BLOC, where they may refine
  // different parameters.
  if (detail == 0 || (detail == 1 && cycle.settings.bloc_period == 0 && !cycle.last_cycle)) return;
  const SymmetricMatrix<double>& inverse = cycle.covariance->inverse_matrix;
  if (cycle.last_cycle && cycle.settings.wants_matrix_file()) write_matrix_file(job.matrix, inverse);

  const double threshold = detail == 1 ? 0.5 : detail == 2 ? 0.25 : 0.1;
  const std::vector<Correlation> largest = largest_correlations(inverse, threshold, detail >= 3 ? 1254 : 24);
  if (largest.empty()) {
    job.listing.line("\n No correlation matrix elements larger than{}", F<7, 3>(threshold));
    return;
  }
  job.listing.line("\n\n Largest correlation matrix elements\n");
  // The three columns are filled downwards: seven entries make three rows, the first with entries
  // 0, 3 and 6.
  const std::size_t rows = (largest.size() + 2) / 3;
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line;
    for (std::size_t i = row; i < largest.size(); i += rows)
      place(line, 3 + 40 * (i / rows), correlation_text(cycle, largest[i]));
    job.listing.trimmed_line(line);
  }
}

}  // namespace korvan
