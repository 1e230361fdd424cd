#include "input/connectivity/bonded_images.h"

#include <algorithm>
#include <tuple>

#include "input/connectivity/bond_rules.h"
#include "model/site_grid.h"
#include "model/word_count.h"
#include "run/fatal_error.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// Images that are nearer to each other than this, in Å, are one.
constexpr double same_site = 0.1;

double written_value(const AtomRecord& atom, quantity::Index which) {
  return written_form(atom.codes[which], atom.current_values[which]);
}

/// Whether the atom stands at 0 0 0 until it is placed from the geometry around its pivot.
bool awaits_placing(const AtomRecord& atom) {
  constexpr int placed_groups[] = {1, 2, 3, 4, 8, 9, 12};
  using namespace quantity;
  return std::ranges::count(placed_groups, atom.afix_code.m) != 0 &&
         at_origin({written_value(atom, x), written_value(atom, y), written_value(atom, z)});
}

/// The atoms that can be bonded across symmetry. A dummy atom, with its occupancy fixed at zero, cannot.
std::vector<AtomIndex> eligible_atoms(const Model& model) {
  std::vector<AtomIndex> eligible;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    const AtomRecord& atom = model.atoms[i];
    const bool is_dummy = std::abs(written_value(atom, quantity::sof) - 10) < 1e-4;
    if (can_have_bonds(model, atom) && !is_dummy && !awaits_placing(atom)) eligible.push_back(i);
  }
  return eligible;
}

/// Where images are looked for, in fractional coordinates.
Eigen::AlignedBox3d image_search_box(const Model& model) {
  constexpr double rounding = 1e-6;
  Eigen::AlignedBox3d box;
  for (const AtomRecord& atom : model.atoms) {
    if (!model.is_hydrogen(atom)) box.extend(Eigen::Vector3d(atom.position()));
  }
  box.min().array() -= 2.5;
  box.max().array() += 1 + rounding;
  return box;
}

/// The cell translations that can leave the nearest image of an atom within `reach`. There are others than
/// 0 0 0 only when the cell is less than two bonds thick.
std::vector<Fractional> translations_within(const UnitCell& cell, double reach) {
  constexpr int most_cells = 4;
  const Eigen::Vector3i limit = cell.reciprocal_edges().unaryExpr(
      [&](double reciprocal_edge) { return std::min(truncated(reach * reciprocal_edge + 0.5), most_cells); });
  std::vector<Fractional> translations;
  for (int z = -limit.z(); z <= limit.z(); ++z) {
    for (int y = -limit.y(); y <= limit.y(); ++y) {
      for (int x = -limit.x(); x <= limit.x(); ++x) translations.emplace_back(x, y, z);
    }
  }
  return translations;
}

/// Finds the cells in which an image has a bond to an atom of the table.
class ImageSearch {
 public:
  ImageSearch(const Model& model, const std::vector<AtomIndex>& eligible)
      : model_(model),
        eligible_(eligible),
        sites_(model.positions(eligible)),
        grid_(model.cell, sites_, longest_bond(model)),
        translations_(translations_within(model.cell, longest_bond(model))),
        box_(image_search_box(model)) {}

  /// The cell translations that give this image of `source` a bond, ordered by z, then y, then x.
  std::vector<Fractional> bonded_shifts(const AtomRecord& source, const Fractional& image) const {
    std::vector<Fractional> shifts;
    grid_.for_each_candidate(image, [&](std::size_t site) {
      const Fractional nearest = nearest_lattice_difference(image - sites_[site]);
      for (const Fractional& translation : translations_) {
        const Fractional bond = nearest + translation;
        if (is_bond(source, sites_[site], model_.atoms[eligible_[site]], bond)) {
          shifts.emplace_back((sites_[site] + bond - image).array().round().matrix());
        }
      }
    });
    std::ranges::sort(shifts, {}, [](const Fractional& t) { return std::tuple(t.z(), t.y(), t.x()); });
    shifts.erase(std::unique(shifts.begin(), shifts.end()), shifts.end());
    return shifts;
  }

 private:
  bool is_bond(const AtomRecord& source, const Fractional& site, const AtomRecord& partner,
               const Fractional& bond) const {
    const Fractional image = site + bond;
    return is_bond_length(source, partner, model_.cell.orthogonalize(bond).norm()) &&
           model_.cell.distance(image, source.position()) >= same_site &&
           compatible_across_symmetry(source, partner) && box_.contains(image);
  }

  const Model& model_;
  const std::vector<AtomIndex>& eligible_;
  std::vector<Fractional> sites_;
  SiteGrid grid_;
  std::vector<Fractional> translations_;
  Eigen::AlignedBox3d box_;
};

class SymmetryCodes {
 public:
  explicit SymmetryCodes(const std::vector<EquivalentAtom>& named_copies) {
    for (const EquivalentAtom& copy : named_copies) {
      table_.try_emplace(copy.symmetry_code, copy.op);
      codes_.try_emplace(key_of(copy.op), copy.symmetry_code);
    }
  }

  int code_for(const SymmetryOperator& op) {
    constexpr int highest_in_label = 999;
    const Key key = key_of(op);
    if (const auto known = codes_.find(key); known != codes_.end()) return known->second;

    while (table_.contains(lowest_free_)) ++lowest_free_;
    if (lowest_free_ > symmetry_code_count) throw FatalError("TOO MANY SYMMETRY OPERATORS GENERATED");
    table_[lowest_free_] = op;
    return codes_[key] = std::min(lowest_free_, highest_in_label);
  }

  const SymmetryCodeTable& table() const { return table_; }

 private:
  /// The twelve numbers of an operator in 24ths, which is how translations are read.
  using Key = std::array<int, 12>;

  static Key key_of(const SymmetryOperator& op) {
    Eigen::Matrix<double, 3, 4> numbers;
    numbers << op.rotation, op.translation;
    Key key;
    std::transform(numbers.data(), numbers.data() + key.size(), key.begin(),
                   [](double x) { return rounded(24 * x); });
    return key;
  }

  SymmetryCodeTable table_;
  std::map<Key, int> codes_;
  int lowest_free_ = 1;
};

/// The positions of the copies of each atom.
std::vector<std::vector<Fractional>> copy_positions(const Model& model) {
  std::vector<std::vector<Fractional>> positions(model.atoms.size());
  for (std::size_t i = 0; i < model.equivalent_atoms.size(); ++i) {
    positions[model.equivalent_atoms[i].source].push_back(model.position(AtomRef::copy(i)));
  }
  return positions;
}

}  // namespace

SymmetryCodeTable add_bonded_images(Model& model) {
  const std::vector<AtomIndex> eligible = eligible_atoms(model);
  const ImageSearch search(model, eligible);
  SymmetryCodes codes(model.equivalent_atoms);
  std::vector<std::vector<Fractional>> copies = copy_positions(model);
  words::Tally model_words(words::Array::a, words::through_equivalent_atoms(model));

  for (const AtomIndex source : eligible) {
    const AtomRecord& atom = model.atoms[source];
    for (const SymmetryOperator& op : model.symmetry.operations()) {
      for (const Fractional& shift : search.bonded_shifts(atom, op(atom.position()))) {
        const SymmetryOperator shifted{op.rotation, op.translation + shift};
        const Fractional image = shifted(atom.position());
        const auto is_there = [&](const Fractional& copy) {
          return model.cell.distance(copy, image) < same_site;
        };
        if (std::ranges::any_of(copies[source], is_there)) continue;

        model_words.add(words::per_equivalent_atom);
        copies[source].push_back(image);
        model.equivalent_atoms.push_back({source, shifted, codes.code_for(shifted)});
      }
    }
  }
  return codes.table();
}

}  // namespace korvan
