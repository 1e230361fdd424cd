/*
 * Grows a peptide at random into the cell of a crystal and writes the atom and restraint cards for
 * it. residue_sites() builds one residue from fixed bond lengths and angles, and ChainGrower joins
 * such residues into chains that keep their distance from each other and from symmetry copies. The
 * restraints take their targets from residue_sites() too, so that the grown atoms meet them but
 * for rounding. The generators start from their default seed, so the same calls give the same
 * structure.
 */
#include "support/peptide.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <stdexcept>

#include "run/numbers.h"
#include "support/scratch_job.h"
#include "support/simulation.h"

namespace korvan::testing {
namespace {

/// The atoms of a residue by name, with "N_+" and "CA_+" where the next one would begin.
using ResidueSites = std::map<std::string, Cartesian>;

/// The site bonded to `c` that has this bond length, this angle with `b` and this torsion angle with `a`.
Cartesian attached(const Cartesian& a, const Cartesian& b, const Cartesian& c, double bond, double angle,
                   double torsion) {
  // The double cross product is the part of a - b at right angles to the axis, so that a torsion
  // angle of 0 puts the new site on the same side as a. The cosine is negative for an angle above
  // 90 degrees, which carries the site onward past c. The atoms a, b and c must not lie on one
  // line, or there is no such direction.
  const Eigen::Vector3d axis = (c - b).normalized();
  const Eigen::Vector3d across =
      Eigen::AngleAxisd(radians(torsion), axis) * axis.cross(a - b).cross(axis).normalized();
  return c + bond * (std::sin(radians(angle)) * across - std::cos(radians(angle)) * axis);
}

/// What a residue grows from: the carbonyl carbon atom before it, and its own N and CA.
struct Anchor {
  Cartesian previous_c, n, ca;
};

struct Conformation {
  double phi = 0, psi = 0, chi = 0;
};

ResidueSites residue_sites(const Anchor& anchor, std::string_view residue_class,
                           const Conformation& torsions) {
  // The names are bound in the order in which Anchor declares its members.
  const auto& [previous_c, n, ca] = anchor;
  const Cartesian c = attached(previous_c, n, ca, 1.525, 111, torsions.phi);
  const Cartesian next_n = attached(n, ca, c, 1.329, 116, torsions.psi);
  // O and N_+ are 180 degrees apart about the bond from CA to C, and CA_+ is trans to CA, so that
  // CA, C, O, N_+ and CA_+ lie in one plane, as the FLAT card asks.
  ResidueSites sites = {{"N", n},        {"CA", ca},
                        {"C", c},        {"O", attached(n, ca, c, 1.231, 120.5, torsions.psi + 180)},
                        {"N_+", next_n}, {"CA_+", attached(ca, c, next_n, 1.458, 123, 180)}};
  // The torsion angle is counted from C about the bond from N to CA, and its sign sets the hand of
  // the residue.
  if (residue_class != "GLY") sites["CB"] = attached(c, n, ca, 1.53, 110.5, -122.5);
  if (residue_class == "SER") sites["OG"] = attached(n, ca, sites["CB"], 1.417, 111, torsions.chi);
  return sites;
}

/// The shortest contact allowed between two of C, N and O: that of BUMP, and a little more.
double contact_limit(char a, char b) {
  // Rows and columns follow the order of the elements below: C with O has the limit 2.8 + 0.005 =
  // 2.805.
  constexpr double limits[3][3] = {{3.3, 3.0, 2.8}, {3.0, 2.7, 2.5}, {2.8, 2.5, 2.3}};
  constexpr std::string_view elements = "CNO";
  return limits[elements.find(a)][elements.find(b)] + 0.005;
}

/// Adds residues in random conformations wherever they fit, and starts a new chain when one is stuck.
class ChainGrower {
 public:
  explicit ChainGrower(const Model& crystal) : cell_(crystal.cell), symmetry_(crystal.symmetry) {}

  void add_residue(const std::string& residue_class) {
    constexpr int tries_in_a_chain = 100;
    constexpr int tries_anywhere = 100'000;
    ++residue_number_;
    // The first residue has nothing to grow from and skips this loop, so that it gets the number
    // 2.
    for (int i = 0; i < tries_in_a_chain && !atoms_.empty(); ++i) {
      if (try_residue(residue_class)) return;
    }
    ++residue_number_;  // a gap, so that no restraint joins the chains
    for (int i = 0; i < tries_anywhere; ++i) {
      start_chain();
      if (try_residue(residue_class)) return;
    }
    throw std::runtime_error("the cell is too small for the peptide");
  }

  const std::vector<PeptideAtom>& atoms() const { return atoms_; }

 private:
  double uniform(double low, double high) {
    // The generator gives 32 bits, so the quotient is at least 0 and below 1.
    return std::lerp(low, high, static_cast<double>(random_()) / 0x1p32);
  }

  void start_chain() {
    const auto anywhere = [this] {
      // Braces evaluate their entries from left to right, which fixes the order of the random
      // numbers; as arguments in parentheses they could be drawn in another order elsewhere.
      return cell_.orthogonalize({uniform(0, 1), uniform(0, 1), uniform(0, 1)});
    };
    const auto [a, b, n] = std::array{anywhere(), anywhere(), anywhere()};
    // The point b stands in for the carbon atom before the chain. It is not an atom of the model
    // and may be far away, since only its direction from n matters.
    anchor_ = {b, n, attached(a, b, n, 1.458, 123, 0)};
  }

  /// The first two atoms of the next residue must fit as well, since nothing can move them later.
  bool try_residue(const std::string& residue_class) {
    // Only the torsion angles are random, so the bond lengths and angles are the same in each try.
    const ResidueSites sites =
        residue_sites(anchor_, residue_class, {uniform(-170, -90), uniform(0, 360), uniform(0, 360)});
    const auto fits = [&](const std::string& site) {
      // A site that the class lacks, such as CB in GLY, counts as fitting.
      if (!sites.contains(site)) return true;
      const int number = residue_number_ + (site.ends_with('+') ? 1 : 0);
      // The atom joins the list before it is tested, so that the test also covers its own symmetry
      // copies and the atoms of its residue already placed.
      atoms_.push_back(
          {site.substr(0, site.find('_')), number, residue_class, cell_.fractionalize(sites.at(site))});
      return !last_atom_clashes();
    };
    const std::size_t size_before = atoms_.size();
    const bool placed = std::ranges::all_of(std::array{"N", "CA", "C", "O", "CB", "OG", "N_+", "CA_+"}, fits);
    // N_+ and CA_+ were added last, only to test the room for them, and come back as N and CA of
    // the next residue: SER adds 8 atoms and keeps 6. After a failure all atoms of this try go.
    atoms_.resize(placed ? atoms_.size() - 2 : size_before);
    if (placed) anchor_ = {sites.at("C"), sites.at("N_+"), sites.at("CA_+")};
    return placed;
  }

  bool last_atom_clashes() const {
    const PeptideAtom& atom = atoms_.back();
    for (const SymmetryOperator& op : symmetry_.operations()) {
      // The first operation is taken as the identity. Bonds excuse a short distance only there, as
      // a symmetry copy is not bonded to the atom.
      const bool identity = &op == &symmetry_.operations().front();
      const Fractional image = op(atom.position);
      for (const PeptideAtom& other : atoms_) {
        const double distance_squared = cell_.squared_lattice_distance(image - other.position);
        // The largest limit is 3.305, so that pairs beyond 3.5 need no further look.
        if (distance_squared > squared(3.5) || (identity && held_by_bonds(atom, other))) continue;
        if (distance_squared < squared(contact_limit(atom.name[0], other.name[0]))) return true;
      }
    }
    return false;
  }

  /// Whether at most two bonds lie between an atom and an earlier one.
  static bool held_by_bonds(const PeptideAtom& atom, const PeptideAtom& earlier) {
    // Two atoms of a residue are at most as many bonds apart as their two paths to CA add up to. N
    // and CB give 1 + 1 = 2. C and O give 1 + 2 = 3 though they are bonded, and so they are named
    // below, as are CB and OG.
    static const std::map<std::string, int> bonds_from_ca = {{"CA", 0}, {"N", 1}, {"C", 1},
                                                             {"CB", 1}, {"O", 2}, {"OG", 2}};
    const std::string pair = earlier.name + " " + atom.name;
    // Consecutive numbers mean one chain, which is why add_residue() leaves a gap before a new
    // one. The pairs have the earlier atom first.
    if (earlier.residue_number + 1 == atom.residue_number) {
      return pair == "C N" || pair == "O N" || pair == "CA N" || pair == "C CA";
    }
    return earlier.residue_number == atom.residue_number &&
           (bonds_from_ca.at(atom.name) + bonds_from_ca.at(earlier.name) <= 2 || earlier.name == atom.name ||
            pair == "C O" || pair == "CB OG");
  }

  // Both refer to the crystal given to the constructor, which must outlive the grower.
  const UnitCell& cell_;
  const SpaceGroup& symmetry_;
  std::mt19937 random_;
  std::vector<PeptideAtom> atoms_;
  Anchor anchor_;
  int residue_number_ = 0;
};

Vector6 displacement_at(const UnitCell& cell, const Fractional& position) {
  // The sines have the period of the cell, so that atoms close together get similar displacements.
  // They change the first three components by at most 0.008 and the last three by at most 0.004.
  const Eigen::Array3d wave = (two_pi * position).array().sin();
  const Vector6 ripple(wave.y(), wave.z(), wave.x(), wave.x() / 2, wave.y() / 2, wave.z() / 2);
  return 0.05 * cell.isotropic_tensor() + 0.008 * ripple;
}

}  // namespace

std::vector<PeptideAtom> grow_peptide(const Model& crystal, std::size_t residue_count) {
  const std::array<std::string, 4> sequence = {"ALA", "SER", "ALA", "GLY"};
  ChainGrower grower(crystal);
  for (std::size_t i = 0; i < residue_count; ++i) grower.add_residue(sequence[i % sequence.size()]);
  return grower.atoms();
}

std::string peptide_restraints() {
  // The torsion angles are left at 0 and the carbon atom before N is arbitrary, since none of the
  // distances and volumes below depend on them.
  const ResidueSites serine = residue_sites({{-1, 1, 0}, {0, 0, 0}, {1.458, 0, 0}}, "SER", {});
  const auto distance_cards = [&](std::string_view keyword, std::initializer_list<std::string_view> pairs) {
    std::string cards;
    // Each pair serves twice, as the keys of two sites and as the atom names on the card.
    for (const std::string_view pair : pairs) {
      const std::vector<std::string> names = words_of(pair);
      cards +=
          fmt::format("{} {:.4f} {}\n", keyword, (serine.at(names[0]) - serine.at(names[1])).norm(), pair);
    }
    return cards;
  };
  const auto bond = [&](const std::string& name) { return Cartesian(serine.at(name) - serine.at("CA")); };
  // The sign of this triple product carries the hand of the residue, so that exchanging two of the
  // bonds would ask for the mirror image.
  const double chiral_volume = bond("C").dot(bond("CB").cross(bond("N")));

  std::string cards = distance_cards("DFIX_*", {"N CA", "CA C", "C O", "C N_+"}) +
                      distance_cards("DANG_*", {"N C", "CA O", "CA N_+", "O N_+", "C CA_+"}) +
                      "FLAT_* CA C O N_+ CA_+\n";
  for (const std::string residue_class : {"ALA", "SER"}) {
    cards += distance_cards("DFIX_" + residue_class, {"CA CB"}) +
             distance_cards("DANG_" + residue_class, {"N CB", "C CB"}) +
             fmt::format("CHIV_{} {:.4f} CA\n", residue_class, chiral_volume);
  }
  return cards + distance_cards("DFIX_SER", {"CB OG"}) + distance_cards("DANG_SER", {"CA OG"});
}

std::string atom_cards(const UnitCell& cell, const std::vector<PeptideAtom>& atoms,
                       const AtomCardStyle& style) {
  std::mt19937 random;
  std::map<char, int> element_counts;
  std::string cards;
  for (const PeptideAtom& atom : atoms) {
    const char element = atom.name[0];
    // N is the first atom of each residue that grow_peptide() returns, and so its RESI card comes
    // before all its atoms.
    if (style.residues && atom.name == "N")
      cards += fmt::format("RESI {} {}\n", atom.residue_class, atom.residue_number);
    // Without residues the names count in hexadecimal for each element, so that the tenth carbon
    // atom is C00A. They stay at four characters up to 4095 atoms of an element.
    const std::string name =
        style.residues ? atom.name : fmt::format("{}{:03X}", element, ++element_counts[element]);

    const Cartesian direction{normal_deviate(random), normal_deviate(random), normal_deviate(random)};
    // The direction has unit length, so that each atom moves by exactly style.shake, whatever the
    // deviates are.
    const Fractional x = atom.position + cell.fractionalize(style.shake * direction.normalized());
    // This uses the position before the shake, so that the displacements do not depend on it. An
    // isotropic card takes only the first component.
    const Vector6 u = displacement_at(cell, atom.position);
    // The element numbers assume an SFAC card that begins with C, N, O. The = continues the card
    // on the next line.
    cards += fmt::format("{} {} {:.6f} 11 =\n {:.5f}\n", name, std::string_view("CNO").find(element) + 1,
                         fmt::join(x, " "), fmt::join(u.head(style.anisotropic ? 6 : 1), " "));
  }
  return cards;
}

}  // namespace korvan::testing
