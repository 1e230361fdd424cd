#include "results/molecules/drawing.h"

#include <algorithm>

#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

constexpr double lines_per_inch = 10;
constexpr double columns_per_inch = 16.6667;
constexpr std::size_t line_length = 120;
constexpr int most_lines = 92;

/// The direction of the longest vector that `measure` makes of the vectors between members; zero when all
/// are shorter than 0.1 Å.
template <typename Measure>
Cartesian longest_direction(const std::vector<Member>& members, const Measure& measure) {
  Cartesian longest;
  double squared_length = 0.01;
  for (auto from = members.begin(); from != members.end(); ++from) {
    for (auto to = from + 1; to != members.end(); ++to) {
      const Cartesian vector = measure(to->cartesian - from->cartesian);
      if (to->site->hydrogen_like || vector.squaredNorm() < squared_length) continue;
      longest = vector;
      squared_length = vector.squaredNorm();
    }
  }
  return longest.normalized();
}

/// The members, a column each, along the molecule's width, length and thickness, in Å from the lowest.
Eigen::Matrix3Xd plot_coordinates(const std::vector<Member>& members) {
  const Cartesian length = longest_direction(members, [](const Cartesian& between) { return between; });
  const Cartesian normal = longest_direction(
      members, [&](const Cartesian& between) -> Cartesian { return between.cross(length); });
  Matrix3 plot_frame;
  plot_frame << length.cross(normal).transpose(), length.transpose(), normal.transpose();

  Eigen::Matrix3Xd coordinates(3, members.size());
  for (Eigen::Index i = 0; i < coordinates.cols(); ++i)
    coordinates.col(i) = plot_frame * members[i].cartesian;
  const Eigen::Vector3d lowest = coordinates.rowwise().minCoeff();
  return coordinates.colwise() - lowest;
}

/// The largest scale, in inches per Å and at most 1, at which these extents fit down and across the page.
double fitting_scale(double down, double across, int lines) {
  return std::min({lines / (lines_per_inch * down), (line_length - 2) / (columns_per_inch * across), 1.0});
}

class Raster {
 public:
  /// `down` and `across` are in inches. Where labels overlap, asterisks show.
  void place_label(double down, double across, std::string_view label) {
    const auto line = static_cast<std::size_t>(std::clamp(rounded(down * lines_per_inch), 0, most_lines)) + 1;
    lines_.resize(std::max(lines_.size(), line + 1), " ");
    std::string& text = lines_[line];
    auto column = static_cast<std::size_t>(rounded(across * columns_per_inch));
    for (const char character : label) {
      if (column >= line_length) break;
      text.resize(std::max(text.size(), column + 1), ' ');
      text[column] = text[column] == ' ' ? character : '*';
      ++column;
    }
  }

  void write(TextFile& listing) const {
    constexpr std::size_t full_page = 81;
    for (const std::string& text : lines_) listing.line(" {}", text);
    if (lines_.size() > full_page) listing.new_page();
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

bool draw_molecule(TextFile& listing, Molecule& molecule) {
  constexpr int lines_when_lying = 55;
  const Eigen::Matrix3Xd coordinates = plot_coordinates(molecule.members);
  const double width = coordinates.row(0).maxCoeff();
  const double length = coordinates.row(1).maxCoeff();
  if (std::min(width, length) < 1e-4) return false;

  // The molecule lies across the page, unless that makes it too small.
  const double lying_scale = fitting_scale(width, length, lines_when_lying);
  const bool turned = lying_scale < 0.8;
  const double scale = turned ? fitting_scale(length, width, most_lines) : lying_scale;

  Raster raster;
  for (Eigen::Index i = 0; i < coordinates.cols(); ++i) {
    Member& member = molecule.members[i];
    const Eigen::Vector3d inches = scale * coordinates.col(i);
    raster.place_label(turned ? inches.y() : inches.x(), turned ? scale * width - inches.x() : inches.y(),
                       member.site->hydrogen_like ? "" : member.site->label);
    member.depth = inches.z();
  }
  listing.new_page();
  listing.line(" Molecule{}     scale{} inches ={} cm per Angstrom", I<3>(molecule.number), F<6, 3>(scale),
               F<6, 3>(2.54 * scale));
  raster.write(listing);
  return true;
}

}  // namespace korvan
