/*
 * Goes through the hydrogen atoms of the model and writes a row for each contact that counts as a
 * hydrogen bond or is too short. One table object serves the whole run, so its site grid is built
 * once and its heading is written once. For a hydrogen it takes the surrounding images, nearest
 * first, picks the donor among them, and tests the others as partners. When this gives no row, or
 * a contact that is too short, an oxygen donor gets a second search, now centred on the oxygen.
 * The distance in an image refers to the centre of its own search, so images of the two searches
 * must not be combined.
 */
#include "results/tables/hydrogen_bond_search.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/labels.h"
#include "results/tables/surroundings.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {
namespace {

/// The elements that give and take hydrogen bonds.
bool is_electronegative(NameWord element) {
  constexpr std::array<std::string_view, 7> elements = {"O", "N", "S", "F", "CL", "BR", "I"};
  return std::ranges::any_of(elements, [&](std::string_view name) { return element == name; });
}

template <typename Predicate>
std::vector<AtomIndex> atoms_where(const Model& model, Predicate wanted) {
  std::vector<AtomIndex> atoms;
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (wanted(model.atoms[i])) atoms.push_back(i);
  }
  return atoms;
}

class HydrogenBondTable {
 public:
  HydrogenBondTable(TextFile& listing, const Model& model, double dh)
      : listing_(listing), model_(model), dh_(dh), partners_(model, possible_partners(model), dh) {}

  void add(AtomIndex hydrogen);

 private:
  // The order of the values is a ranking, as add() keeps the largest. One short contact therefore
  // outweighs hydrogen bonds found for the same atom and still leads to the list of alternatives.
  enum class Contact { none, hydrogen_bond, too_short };

  // Hydrogen atoms are included so that list_contact() can report those that come too close. The
  // donor is taken from the same images, so it too has to be in this selection.
  static std::vector<AtomIndex> possible_partners(const Model& model) {
    return atoms_where(model, [&](const AtomRecord& atom) {
      return model.is_hydrogen(atom) || is_electronegative(model.type_of(atom).name);
    });
  }

  const ScatteringType& type_of(const NearbyImage& image) const {
    return model_.type_of(model_.atoms[image.atom]);
  }
  bool is_hydrogen(const NearbyImage& image) const { return model_.is_hydrogen(model_.atoms[image.atom]); }
  // Operation 0 is the first symmetry operator, lattice translations aside. With a covalent radius
  // of 0.66 the limit is 1.46, but the search itself reaches only to the radius plus dh_, so a dh_
  // below 0.8 narrows the choice of donors.
  bool is_donor(const NearbyImage& image) const {
    return image.operation == 0 && !is_hydrogen(image) &&
           image.distance < type_of(image).covalent_radius + 0.8;
  }

  double angle_between(const NearbyImage& a, const NearbyImage& b) const;
  std::string image_label(const NearbyImage& image) const;
  std::string donor_columns(const NearbyImage& donor, AtomIndex hydrogen) const;
  Contact list_contact(std::string_view donor_text, const NearbyImage& donor, const NearbyImage& partner);
  void list_alternatives(const NearbyImage& oxygen, AtomIndex hydrogen);

  // The listing and the model are held by reference and must outlive the table.
  TextFile& listing_;
  const Model& model_;
  double dh_;
  Surroundings partners_;
  std::optional<Surroundings> all_atoms_;  ///< made when first needed
  bool headed_ = false;
};

/// At the centre of the search that found both.
double HydrogenBondTable::angle_between(const NearbyImage& a, const NearbyImage& b) const {
  const double across = model_.cell.squared_length(a.position - b.position);
  // The law of cosines: distances of 1.0 and 1.8 with 2.8 across give -3.6 / 3.6 = -1, which is
  // 180 degrees. Rounding can carry the quotient just past 1 or -1, where acos would give NaN,
  // hence the clamp.
  const double cosine = (squared(a.distance) + squared(b.distance) - across) / (2 * a.distance * b.distance);
  return degrees(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

std::string HydrogenBondTable::image_label(const NearbyImage& image) const {
  const SymmetryOperator& operation = model_.symmetry.operations()[image.operation];
  // The operator is derived from the two positions, so it includes the cell translation that the
  // operation index leaves out.
  const std::string op = operator_text(operation.mapping(model_.position(image.atom), image.position));
  return atom_label(model_, image.atom) + (op == "x, y, z" ? " " : " [ " + op + " ]");
}

std::string HydrogenBondTable::donor_columns(const NearbyImage& donor, AtomIndex hydrogen) const {
  // The distance stands at the right end of 20 columns and the names are then written over the
  // blanks from column 1. With a distance such as 0.840 there is room for 15 characters of names.
  std::string text = F<20, 3>(donor.distance);
  place(text, 1, model_.atoms[donor.atom].name.text() + '-' + atom_label(model_, hydrogen));
  return text;
}

HydrogenBondTable::Contact HydrogenBondTable::list_contact(std::string_view donor_text,
                                                           const NearbyImage& donor,
                                                           const NearbyImage& partner) {
  const double from_donor = model_.cell.distance(donor.position, partner.position);
  if (is_hydrogen(partner)) {
    // The limit applies to the square, so hydrogen atoms more than about 1.30 apart are ignored.
    if (squared(partner.distance) > 1.7) return Contact::none;
    // A hydrogen closer than 1.2 to the donor is not reported as a short contact but has to pass
    // the angle test. Two hydrogens 0.85 from one oxygen and 1.25 apart give an angle of about 43
    // degrees and so no row.
    if (from_donor >= 1.2) {
      listing_.line(" {} ** Short contact {} Angstroms to {} **", donor_text, F<6, 3>(partner.distance),
                    image_label(partner));
      return Contact::too_short;
    }
  }
  const double angle = angle_between(donor, partner);
  // Written as a negation so that a NaN angle, as from 0/0 with a zero distance, is rejected too.
  if (!(angle >= 110)) return Contact::none;
  listing_.line(" {}{}{}{}    {}{}", donor_text, F<9, 3>(partner.distance), F<9, 2>(angle),
                F<9, 3>(from_donor), image_label(partner), is_hydrogen(partner) ? " **" : "");
  return Contact::hydrogen_bond;
}

void HydrogenBondTable::list_alternatives(const NearbyImage& oxygen, AtomIndex hydrogen) {
  constexpr double o_h_distance = 0.85;
  // This wider search over all atoms is built for the first oxygen that needs it and then kept for
  // later ones.
  if (!all_atoms_)
    all_atoms_.emplace(model_, atoms_where(model_, [](const AtomRecord&) { return true; }), 2.8);
  // The minimum of 0.1 removes the oxygen itself, which lies at the centre. The misplaced hydrogen
  // is left out as the viewer.
  const std::vector<NearbyImage> images = all_atoms_->around(oxygen.position, hydrogen, 0.1);

  // The nearest atom may be the one that carries the hydroxy group.
  const NearbyImage* carrier = nullptr;
  if (!images.empty()) {
    // With radii of 0.66 and 0.77 the nearest atom counts as bonded below 1.93. If it is farther
    // away there is no carrier, and acceptors are listed without an angle or a test of it.
    const double bond_limit = type_of(oxygen).covalent_radius + 0.5 + type_of(images.front()).covalent_radius;
    if (images.front().distance < bond_limit) carrier = &images.front();
  }

  listing_.line(" {:-<78}", "");
  listing_.line(" Alternative approximate positions for H attached to {}:", atom_label(model_, oxygen.atom));
  for (const NearbyImage& acceptor : images) {
    const NameWord element = type_of(acceptor).name;
    // Atoms nearer than 2 are passed over as acceptors, which also keeps the division by the
    // distance below well away from zero.
    if (!is_electronegative(element) || element == "N" || acceptor.distance < 2) continue;
    std::string angle_text;
    if (carrier != nullptr) {
      const double angle = angle_between(*carrier, acceptor);
      // A hydrogen on the line to this acceptor would make an angle below 85 degrees with the
      // carrier at the oxygen.
      if (angle < 85) continue;
      angle_text = fmt::format("  <{}OH ={}", type_of(*carrier).name.capitalized(), I<4>(rounded(angle)));
    }
    // Goes 0.85 from the oxygen straight towards the acceptor. Fractions of a line are the same in
    // crystal coordinates: for an acceptor at 3.4 the site is a quarter of the way.
    const Fractional site =
        oxygen.position + o_h_distance / acceptor.distance * (acceptor.position - oxygen.position);
    listing_.line(" {} O...{}{}{}", F<8, 4>(site), image_label(acceptor), F<7, 3>(acceptor.distance),
                  angle_text);
  }
  listing_.line(" {:-<78}", "");
}

void HydrogenBondTable::add(AtomIndex hydrogen) {
  const std::vector<NearbyImage> images = partners_.around(model_.position(hydrogen), hydrogen);
  // The images come sorted by distance, so the first match is the nearest donor. A hydrogen
  // without one gets no row at all.
  const auto donor = std::ranges::find_if(images, [&](const NearbyImage& image) { return is_donor(image); });
  if (donor == images.end()) return;

  // The exchange returns the old flag, so the heading appears with the first hydrogen that has a
  // donor, and not at all if none has.
  if (!std::exchange(headed_, true)) {
    listing_.line("\n\n Hydrogen bonds with  H..A < r(A) +{} Angstroms  and  <DHA > 110 deg.\n",
                  F<6, 3>(dh_));
    listing_.line(" D-H           d(D-H)   d(H..A)   <DHA    d(D..A)   A");
  }
  listing_.blank_lines();

  const std::string donor_text = donor_columns(*donor, hydrogen);
  Contact weightiest = Contact::none;
  for (const NearbyImage& partner : images) {
    // Addresses are compared, so only the donor image itself is skipped; other symmetry images of
    // the same atom are still tested as partners.
    if (&partner != &*donor) weightiest = std::max(weightiest, list_contact(donor_text, *donor, partner));
  }
  // A donor without any contact still gets a row with its D-H distance. After a short contact the
  // row is already there.
  if (weightiest == Contact::none) listing_.line(" {}", donor_text);
  if (weightiest != Contact::hydrogen_bond && type_of(*donor).name == "O")
    list_alternatives(*donor, hydrogen);
}

}  // namespace

void search_hydrogen_bonds(TextFile& listing, const Model& model, double dh) {
  HydrogenBondTable table(listing, model, dh);
  for (AtomIndex i = 0; i < model.atoms.size(); ++i) {
    if (model.is_hydrogen(model.atoms[i])) table.add(i);
  }
}

}  // namespace korvan
