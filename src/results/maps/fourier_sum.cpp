#include "results/maps/fourier_sum.h"

#include <algorithm>
#include <array>
#include <compare>

#include "kernels/fourier_rows.h"
#include "model/word_count.h"
#include "results/maps/translation_phase.h"
#include "run/fatal_error.h"
#include "run/numbers.h"

namespace korvan {
namespace {

using Factors = std::vector<std::complex<float>>;

/// Within a section the points lie on whole hundredths, so indices that differ by this have the same phases.
constexpr int plane_period = 100;

/// The indices of a reflection along the axes of the grid.
struct GridIndices {
  int row = 0;
  int column = 0;
  int section = 0;

  static GridIndices of(const Miller& hkl, const MapGrid& grid) {
    const std::array<int, 3> along = {hkl.h, hkl.k, hkl.l};
    return {along[grid.rows.cell_axis], along[grid.columns.cell_axis], along[grid.sections.cell_axis]};
  }

  GridIndices operator-() const { return {-row, -column, -section}; }
  auto operator<=>(const GridIndices&) const = default;
};

struct Term {
  GridIndices indices;
  std::complex<double> value;

  Term friedel_opposite() const { return {-indices, std::conj(value)}; }
};

/// The largest magnitude of each index among the equivalents of all reflections.
GridIndices index_limits(const FourierSeries& series, const SpaceGroup& symmetry, const MapGrid& grid) {
  Miller largest;
  for (const FourierCoefficient& coefficient : series.coefficients) {
    for (std::size_t op = 0; op < symmetry.operators().size(); ++op) {
      const Miller image = symmetry.rotated(coefficient.hkl, op);
      largest = {std::max(largest.h, std::abs(image.h)), std::max(largest.k, std::abs(image.k)),
                 std::max(largest.l, std::abs(image.l))};
    }
  }
  return GridIndices::of(largest, grid);
}

/// The in-plane index pairs of one half of reciprocal space, and which of them are in use.
class PlaneCells {
 public:
  PlaneCells(const GridIndices& limits, std::size_t most_cells) : limits_(limits) {
    if (const int excess = std::max(limits.row, limits.column) - static_cast<int>(most_cells); excess > 0) {
      lower_limits(excess);
    }
    while (count() > most_cells) lower_limits(1);
    used_.resize(count());
  }

  const GridIndices& limits() const { return limits_; }
  std::size_t count() const { return cell_of(limits_) + 1; }
  std::size_t used_count() const { return static_cast<std::size_t>(std::ranges::count(used_, true)); }

  bool contain(const GridIndices& indices) const {
    return indices.row <= limits_.row && std::abs(indices.column) <= limits_.column;
  }
  void use(const GridIndices& indices) { used_[cell_of(indices)] = true; }

 private:
  std::size_t cell_of(const GridIndices& indices) const {
    return static_cast<std::size_t>(indices.row * (2LL * limits_.column + 1) + indices.column);
  }

  void lower_limits(int steps) {
    limits_.row = std::max(limits_.row - steps, 0);
    limits_.column = std::max(limits_.column - steps, 0);
  }

  GridIndices limits_;
  std::vector<bool> used_;
};

/// The terms of half of reciprocal space, with their in-plane indices folded into one period.
class FoldedTerms {
 public:
  /// Throws when these terms, their phases in the sections of `grid` or the map itself would be too many.
  FoldedTerms(const GridIndices& limits, const MapGrid& grid)
      : last_{std::min(limits.row, plane_period / 2), std::min(limits.column, plane_period / 2),
              limits.section} {
    const auto sections = static_cast<std::size_t>(grid.sections.count);
    const std::size_t largest_table = std::max(
        {section_count() * pair_count(), section_count() * sections, sections * grid.section_size()});
    if (sections == 0 || largest_table > words::array_b) throw FatalError("INSUFFICIENT MEMORY FOR FOURIER");
    values_.resize(section_count() * pair_count());
  }

  /// Row indices run from 0 to their last, the others from minus their last.
  const GridIndices& last() const { return last_; }
  std::size_t row_count() const { return static_cast<std::size_t>(last_.row) + 1; }
  std::size_t column_count() const { return 2 * static_cast<std::size_t>(last_.column) + 1; }
  std::size_t section_count() const { return 2 * static_cast<std::size_t>(last_.section) + 1; }
  std::size_t pair_count() const { return row_count() * column_count(); }

  void add(Term term) {
    term.indices.row = folded(term.indices.row);
    term.indices.column = folded(term.indices.column);
    if (term.indices.row < 0) term = term.friedel_opposite();
    const std::size_t pair = term.indices.row * column_count() + (term.indices.column + last_.column);
    values_[pair * section_count() + (term.indices.section + last_.section)] +=
        std::complex<float>(term.value);
  }

  /// The terms of one in-plane pair. The pairs are numbered row by row.
  std::span<const std::complex<float>> of_pair(std::size_t pair) const {
    return std::span(values_).subspan(pair * section_count(), section_count());
  }

 private:
  static int folded(int index) { return modulo(index + plane_period / 2, plane_period) - plane_period / 2; }

  GridIndices last_;
  Factors values_;
};

/// Enters each distinct equivalent of each reflection, a pair of Friedel opposites as one.
void expand(const FourierSeries& series, const SpaceGroup& symmetry, const MapGrid& grid, PlaneCells& cells,
            FoldedTerms& terms) {
  std::vector<GridIndices> entered;
  for (const auto& [hkl, value] : series.coefficients) {
    entered.clear();
    for (std::size_t op = 0; op < symmetry.operators().size(); ++op) {
      Term term = {GridIndices::of(symmetry.rotated(hkl, op), grid),
                   value * translation_phase(hkl, symmetry.operators()[op])};
      if (term.indices < GridIndices()) term = term.friedel_opposite();
      if (!cells.contain(term.indices) || std::ranges::find(entered, term.indices) != entered.end()) continue;
      entered.push_back(term.indices);
      cells.use(term.indices);
      terms.add(term);
    }
  }
}

/// exp(-2πi·index·x) at the points of `axis`: one row for each index from `first` to `last`.
ComplexRows phase_rows(const GridAxis& axis, int first, int last) {
  ComplexRows rows(last - first + 1, axis.count);
  for (int point = 0; point < axis.count; ++point) {
    const double angle = -two_pi * std::fmod(axis.coordinate(point), 1);
    const std::complex<double> step = std::polar(1.0, angle);
    std::complex<double> phase = std::polar(1.0, first * angle);
    for (int index = first; index <= last; ++index, phase *= step) {
      rows.set(index - first, point, std::complex<float>(phase));
    }
  }
  return rows;
}

/// Finishes the sums of the sections: along the columns for each row index, then along the rows.
class SectionSummer {
 public:
  SectionSummer(const FoldedTerms& terms, const ComplexRows& pair_sums, const MapGrid& grid)
      : terms_(terms),
        pair_sums_(pair_sums),
        grid_(grid),
        column_phases_(phase_rows(grid.columns, -terms.last().column, terms.last().column)),
        row_phases_(phase_rows(grid.rows, 0, terms.last().row)) {}

  ComplexRows operator()(int section) const {
    ComplexRows row_index_sums(terms_.row_count(), grid_.columns.count);
    Factors factors(terms_.column_count());
    for (std::size_t index = 0, pair = 0; index < terms_.row_count(); ++index) {
      for (std::complex<float>& factor : factors) factor = pair_sums_.at(pair++, section);
      combine_rows(factors, column_phases_, row_index_sums, index);
    }

    ComplexRows sums(grid_.rows.count, grid_.columns.count);
    factors.resize(terms_.row_count());
    for (int row = 0; row < grid_.rows.count; ++row) {
      for (std::size_t index = 0; index < factors.size(); ++index)
        factors[index] = row_phases_.at(index, row);
      combine_rows(factors, row_index_sums, sums, row);
    }
    return sums;
  }

 private:
  const FoldedTerms& terms_;
  const ComplexRows& pair_sums_;
  const MapGrid& grid_;
  ComplexRows column_phases_;
  ComplexRows row_phases_;
};

/// The sum is separable, so it is done along one axis after the other.
void fill_map(DensityMap& map, const FoldedTerms& terms, double f000, double volume) {
  const MapGrid& grid = map.grid;
  const ComplexRows section_phases = phase_rows(grid.sections, -terms.last().section, terms.last().section);
  ComplexRows pair_sums(terms.pair_count(), grid.sections.count);
#pragma omp parallel for if (map.worth_threads())
  for (std::size_t pair = 0; pair < terms.pair_count(); ++pair) {
    combine_rows(terms.of_pair(pair), section_phases, pair_sums, pair);
  }

  const SectionSummer sum_section(terms, pair_sums, grid);
  const auto mean_density = static_cast<float>(f000 / volume);
  const auto scale = static_cast<float>(2 / volume);  // each term stands for its Friedel opposite too
#pragma omp parallel for schedule(dynamic) if (map.worth_threads())
  for (int section = 0; section < grid.sections.count; ++section) {
    const ComplexRows sums = sum_section(section);
    for (int row = 0; row < grid.rows.count; ++row) {
      std::transform(sums.real(row), sums.real(row) + grid.columns.count,
                     &map.values[map.place_of(section, row, 0)],
                     [=](float sum) { return mean_density + scale * sum; });
    }
  }
}

}  // namespace

DensityMap sum_fourier_series(const Model& model, const FourierSeries& series, const MapGrid& grid,
                              std::size_t most_plane_cells) {
  PlaneCells cells(index_limits(series, model.symmetry, grid), most_plane_cells);
  FoldedTerms terms(cells.limits(), grid);
  expand(series, model.symmetry, grid, cells, terms);
  if (cells.used_count() == 0) throw FatalError("NO DATA FOR FOURIER");

  DensityMap map = {grid, std::vector<float>(grid.sections.count * grid.section_size()), cells.count(),
                    cells.used_count()};
  fill_map(map, terms, series.f000, model.cell.volume());
  return map;
}

}  // namespace korvan
