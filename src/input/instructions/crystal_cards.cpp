/*
 * Builds the crystal part of the model, from cell and symmetry to scattering types and cell
 * contents, out of cards that are handed to read() one at a time. State kept between the cards
 * enforces their order: the cell comes before LATT and SFAC, the first SFAC turns the collected
 * lattice and operators into the space group, and UNIT sums up the contents. A scattering type has
 * the same index in the model's list and in bulk_properties_, and read_unit() matches both with
 * the counts on its card by that index.
 */
#include "input/instructions/crystal_cards.h"

#include <cmath>

#include "input/instructions/operator_parser.h"
#include "model/elements.h"
#include "run/columns.h"
#include "run/numbers.h"

namespace korvan {

bool CrystalCards::read(const Card& card) {
  if (card.is_atom()) return false;
  // clang-format off
  switch (*card.keyword) {
    case Keyword::cell: read_cell(card); return true;
    case Keyword::zerr: read_zerr(card); return true;
    case Keyword::latt: read_latt(card); return true;
    case Keyword::symm: read_symm(card); return true;
    case Keyword::sfac: read_sfac(card); return true;
    case Keyword::disp: read_disp(card); return true;
    case Keyword::unit: read_unit(card); return true;
    default: return false;
  }
  // clang-format on
}

void CrystalCards::read_cell(const Card& card) {
  if (has_cell()) throw card.repeated();
  const CellParameters cell{card.triple(1), card.triple(4)};
  // Missing numbers were read as 0, so the count is checked along with the values. The wavelength
  // must be positive also because has_cell() takes it as the sign that a cell was read.
  require(card.numbers.size() == 7 && card.number(0) > 0 && cell.edges.minCoeff() >= 0.1 &&
              cell.angles.minCoeff() >= 0.1 && UnitCell::encloses_volume(cell.angles),
          "BAD CELL");
  model_.wavelength = card.number(0);
  model_.cell = UnitCell(cell);
}

void CrystalCards::read_zerr(const Card& card) {
  require_in_range(card.number(0) >= 0.01);
  card.expect_numbers(at_most(7));
  model_.z_formula = card.number(0);
  // An esd that the card leaves out keeps the value it had.
  model_.cell_esd = {card.triple(1, model_.cell_esd.edges), card.triple(4, model_.cell_esd.angles)};
}

void CrystalCards::read_latt(const Card& card) {
  require(has_cell(), "CELL MISSING");
  if (lattice_.centring != Centring::p || has_sfac_) throw card.repeated();
  const auto centring = static_cast<Centring>(std::abs(rounded(card.number(0))));
  require_in_range(centring >= Centring::p && centring <= Centring::c);
  // The magnitude selects the centring, and a negative number makes the lattice
  // non-centrosymmetric.
  lattice_ = {centring, lattice_.centrosymmetric && card.number(0) > 0};
}

void CrystalCards::read_symm(const Card& card) {
  operators_.push_back(parse_symm(card));
  // The space group is made at the first SFAC, so an operator that came later would never reach
  // it.
  require(!has_sfac_, "MISPLACED SYMM INSTRUCTION");
}

void CrystalCards::read_sfac(const Card& card) {
  require(has_cell(), "CELL MISSING");
  if (!has_sfac_) {
    require(model_.z_formula >= 0.1, "ZERR MISSING");
    model_.symmetry = make_space_group(lattice_, operators_);
    has_sfac_ = true;
  }
  // Numbers on the card mean one type described in full; without them, each name is looked up as
  // an element.
  if (!card.numbers.empty()) return add_explicit_type(card);
  for (const CardName& element : card.names) add_element(without_dollar(element.name));
}

void CrystalCards::add_element(NameWord name) {
  constexpr double neutron_in_deuterium = 1.006;
  const std::string symbol = name.text().substr(0, 2);
  const bool deuterium = symbol == "D";
  const Element* element = find_element(deuterium ? "H" : symbol);
  require(element != nullptr, "UNKNOWN ELEMENT");

  const RadiationResponse& response = element->response_at(model_.wavelength);
  // The size before the push_back is the index of the new type. Deuterium counts as hydrogen here,
  // since it was looked up as "H".
  if (element->symbol == "H") model_.hydrogen_sfac = model_.scattering_types.size();
  model_.scattering_types.push_back(
      {name, element->form_factor, response.dispersion, element->covalent_radius});
  // The form factor at zero angle is close to the number of electrons, about 6 for carbon, and
  // rounding makes it whole for F(000).
  bulk_properties_.push_back({.mass = element->mass + (deuterium ? neutron_in_deuterium : 0),
                              .electrons = std::round(element->form_factor.at(0)),
                              .cross_section = response.cross_section});
}

/// SFAC name a1 b1 a2 b2 a3 b3 a4 b4 c f' f'' mu r wt, or SFAC name b f'' mu r wt for a scattering length b
/// that does not fall off with the angle.
void CrystalCards::add_explicit_type(const Card& card) {
  require(!card.names.empty(), "NO ELEMENT NAME FOR SFAC");
  const std::size_t count = card.numbers.size();
  require_number_count(count == 14 || count == 5);

  ScatteringType type{.name = without_dollar(card.names.front().name)};
  BulkProperties bulk;
  if (count == 14) {
    for (std::size_t i = 0; i < type.form_factor.a.size(); ++i) {
      type.form_factor.a[i] = card.number(2 * i);
      type.form_factor.b[i] = card.number(2 * i + 1);
    }
    type.form_factor.c = card.number(8);
    type.dispersion.real = card.number(9);
    // This needs c, which is part of the sum at zero angle. In the short form the electrons stay
    // 0, so such a type adds nothing to F(000).
    bulk.electrons = type.form_factor.at(0);
  } else {
    type.form_factor.c = card.number(0);
  }
  // Both forms end in the same four numbers, so they are counted from the end: f'' is at 14 - 4 =
  // 10 in the long form and at 5 - 4 = 1 in the short one.
  type.dispersion.imaginary = card.number(count - 4);
  bulk.cross_section = card.number(count - 3);
  type.covalent_radius = card.number(count - 2);
  bulk.mass = card.number(count - 1);
  require_in_range(bulk.mass >= 0.0001);

  if (type.name == "H") model_.hydrogen_sfac = model_.scattering_types.size();
  model_.scattering_types.push_back(type);
  bulk_properties_.push_back(bulk);
}

void CrystalCards::read_disp(const Card& card) {
  require(has_sfac_ && !has_unit_, "DISP MUST COME BETWEEN SFAC AND UNIT");
  card.expect_numbers({1, 3});
  require(!card.names.empty(), "DISP REQUIRES ATOM TYPES");
  for (const CardName& element : card.names) {
    const NameWord name = without_dollar(element.name);
    const std::optional<std::size_t> index = model_.find_scattering_type(name);
    if (!index) throw refusal("UNKNOWN ELEMENT {} FOR DISP", name);
    Dispersion& dispersion = model_.scattering_types[*index].dispersion;
    // Only f' is required; f'' and the cross section keep their values if the card omits them. A
    // change after UNIT would come too late for Mu, which is summed there.
    dispersion = {card.number(0), card.number(1, dispersion.imaginary)};
    bulk_properties_[*index].cross_section = card.number(2, bulk_properties_[*index].cross_section);
  }
}

void CrystalCards::read_unit(const Card& card) {
  constexpr double atomic_mass_unit = 1.66054;  // in g/cm³ · Å³
  constexpr double barn = 0.1;                  // in Å³/mm
  // The sums below add to what the model holds, so a second UNIT would count the contents twice.
  if (has_unit_) throw card.repeated();
  require(!model_.scattering_types.empty(), "SFAC MISSING");
  card.expect_numbers(exactly(model_.scattering_types.size()));
  has_unit_ = true;

  const double volume = model_.cell.volume();
  CellContents& contents = model_.contents;
  for (std::size_t i = 0; i < card.numbers.size(); ++i) {
    const double count = card.numbers[i];
    model_.scattering_types[i].unit_count = count;
    contents.cell_weight += count * bulk_properties_[i].mass;
    contents.f000 += count * bulk_properties_[i].electrons;
    // For example, 4 atoms of 100 barns in 1000 Å³ add 4 · 100 · 0.1 / 1000 = 0.04 mm-1.
    contents.mu += count * bulk_properties_[i].cross_section * barn / volume;
  }
  // A cell weight of 1000 in 1000 Å³ gives 1.66 g/cm³.
  contents.density = contents.cell_weight * atomic_mass_unit / volume;
  listing_.line("\n V ={}     F(000) ={}     Mu ={} mm-1      Cell Wt ={}    Rho ={}\n", F<12, 2>(volume),
                F<10, 1>(contents.f000), F<7, 2>(contents.mu), F<12, 2>(contents.cell_weight),
                F<7, 3>(contents.density));
}

}  // namespace korvan
