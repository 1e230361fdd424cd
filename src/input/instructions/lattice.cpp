/*
 * Builds a space group from the lattice type and the symmetry operators, and refuses a set that is
 * not closed. The lattice contributes its centring vectors, doubled by an inversion if it is
 * centrosymmetric. The combined operations are then tested on the images of a single point.
 */
#include "input/instructions/lattice.h"

#include "input/instructions/operator_parser.h"

namespace korvan {
namespace {

std::vector<Fractional> centring_vectors(Centring centring) {
  const Fractional origin;
  const Fractional a_face(0, 0.5, 0.5);
  const Fractional b_face(0.5, 0, 0.5);
  const Fractional c_face(0.5, 0.5, 0);
  // clang-format off
  switch (centring) {
    case Centring::p: break;
    case Centring::i: return {origin, {0.5, 0.5, 0.5}};
    case Centring::r: return {origin, {2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}};
    case Centring::f: return {origin, a_face, b_face, c_face};
    case Centring::a: return {origin, a_face};
    case Centring::b: return {origin, b_face};
    case Centring::c: return {origin, c_face};
  }
  // clang-format on
  return {origin};
}

std::vector<LatticeTranslation> lattice_translations(const Lattice& lattice) {
  std::vector<LatticeTranslation> translations;
  // The positive sign comes first, and the origin leads each list of vectors, so the first
  // translation changes nothing. A centrosymmetric F lattice has 2 x 4 = 8 entries.
  for (const int sign : {1, -1}) {
    if (sign < 0 && !lattice.centrosymmetric) break;
    for (const Fractional& vector : centring_vectors(lattice.centring))
      translations.push_back({sign, vector});
  }
  return translations;
}

/// Whether every operation takes each image of a general point to exactly one of these images.
bool is_group(const std::vector<SymmetryOperator>& operations) {
  constexpr double tolerance = 0.001;
  const Fractional general_point(0.143, 0.277, 0.811);
  const auto x_of = [](const Fractional& point) { return point.x(); };

  std::vector<Fractional> images;
  for (const SymmetryOperator& op : operations)
    images.push_back(nearest_lattice_difference(op(general_point)));
  // Sorting by x lets images_at find the few candidates by binary search before it compares whole
  // points.
  std::ranges::sort(images, {}, x_of);

  const auto images_at = [&](const Fractional& point) {
    return std::count_if(std::ranges::lower_bound(images, point.x() - tolerance, {}, x_of),
                         std::ranges::upper_bound(images, point.x() + tolerance, {}, x_of),
                         [&](const Fractional& image) { return (image - point).lpNorm<1>() < tolerance; });
  };
  return std::ranges::all_of(operations, [&](const SymmetryOperator& op) {
    return std::ranges::all_of(images, [&](const Fractional& image) {
      // A count of 0 means that a product of two operations is lacking, and 2 that an operation
      // comes twice. An operator -X, -Y, -Z in a centrosymmetric lattice, for instance, yields
      // each image twice.
      return images_at(nearest_lattice_difference(op(image))) == 1;
    });
  });
}

}  // namespace

SpaceGroup make_space_group(const Lattice& lattice, const std::vector<SymmetryOperator>& operators) {
  for (const SymmetryOperator& op : operators) check_determinant(op, 0.01);
  SpaceGroup group(operators, lattice_translations(lattice));
  require(is_group(group.operations()), "INCONSISTENT LATT/SYMM");
  return group;
}

}  // namespace korvan
